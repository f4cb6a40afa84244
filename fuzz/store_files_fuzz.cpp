// libFuzzer target for the small files the engine reads back from disk: the first input byte
// chooses the reader, the rest is the file.
//   0  frame file (frame store, magic alignment frames)
//   1  overlay file ("GIFBK")
//   2  alignment record ("last-alignment")
//   3  property list read as the library index (root array of dictionaries)
//   4  property list read as the settings store (root dictionary, typed values)

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/core/FrameFile.h"
#include "engine/core/PropertyList.h"
#include "engine/magic/AlignmentRecord.h"
#include "engine/store/OverlayFile.h"
#include "fuzz/FuzzInput.h"

namespace {

void readEntries(plist_t node) {
    if (plist_get_node_type(node) != PLIST_DICT) return;
    for (const char* key : {"name", "size", "url_nvServer", "createDate", "nvgif_picScale", "nvgif_speed"}) {
        (void)nv::plistDictString(node, key);
        (void)nv::plistDictInt(node, key);
        (void)nv::plistDictBool(node, key);
        (void)nv::plistDictReal(node, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 5;
    ++data;
    --size;
    if (kind == 2) {
        const auto folder = nv::fuzz::scratchFolder();
        std::ofstream(nv::magic::alignmentRecordPath(folder), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        (void)nv::magic::loadAlignmentRecord(folder);
        return 0;
    }
    nv::fuzz::InputFile file(data, size);
    if (!file.ok()) return 0;
    switch (kind) {
        case 0: {
            auto frame = nv::readFrameFile(file.path());
            if (frame) nv::fuzz::touch(frame->data(), frame->size());
            break;
        }
        case 1: {
            nv::OverlayFrames overlay;
            if (nv::readOverlayFile(file.path(), overlay) == nv::OverlayLoad::Ok)
                for (int i = 0; i < overlay.count; ++i) nv::fuzz::touch(overlay.frame(i).data(), overlay.frame(i).size());
            break;
        }
        default: {
            auto root = nv::loadPlistFile(file.path(), 1u << 20);
            if (!root) break;
            plist_t node = root->get();
            if (plist_get_node_type(node) == PLIST_ARRAY) {
                const uint32_t n = plist_array_get_size(node);
                for (uint32_t i = 0; i < n && i < 1000; ++i) readEntries(plist_array_get_item(node, i));
            } else {
                readEntries(node);
            }
        }
    }
    return 0;
}
