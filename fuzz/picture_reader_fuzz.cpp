// libFuzzer target for the picture reader: JPEG (with EXIF orientation, ink colour spaces) and
// PNG (the direct path for the plain kinds, libpng for the rest), under a 4 Mpixel limit so a
// header that claims a huge picture is refused like in the tool.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/core/Limits.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nv::setMaxPicturePixels(std::uint64_t{1} << 22);
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto image = nv::decodeImageBytes(bytes, "input");
    if (image) nv::fuzz::touch(image->argb(), image->byteCount());
    return 0;
}
