// nuvatgif-make_stylize_catalogues: writes the editors' catalogue property lists and their
// thumbnails into a resources folder:
//   StylizeThumb_lomo.plist, StylizeThumb_keai.plist, StylizeThumb_gaoxiao.plist,
//   StylizeThumb_changjing.plist   the four tabs of the effect editor
//   StylizeThumb_vuraveve.plist    the one list of the magic editor (effects only: the frame
//                                  overlays are 240 x 240 and magic frames are not)
//   stylize_<index>.png            one 60 x 60 thumbnail per effect index (0 = the original)
// Every index 1..56 appears in exactly one tab; the four indices that change nothing carry the
// four frame overlays, so the frame store's cache (keyed by the index alone) always sees an
// index with the same overlay. A thumbnail is the sample photo cut to a 240 x 240 frame, run
// through the frame store with the entry's effect and overlay exactly as the editor does, then
// cut to 60 x 60. Same inputs, same bytes.
//
// Usage: nuvatgif-make_stylize_catalogues RESOURCES_DIR SAMPLE_PHOTO
//   (scripts/make-stylize-catalogues.sh builds and runs it with samples/street/street_01.jpg)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/core/PropertyList.h"
#include "engine/effects/CGifEffect.h"
#include "engine/flow/Pictures.h"
#include "engine/store/FrameStore.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSide = 240;
constexpr float kThumbSide = 60;
constexpr int kOriginalCount = 451;  // the statistics code of the unprocessed frames

struct Entry {
    int index;
    std::string text;
    std::string frame;  // overlay resource, empty for none
};

struct Tab {
    std::string file;
    std::vector<Entry> entries;
};

// Caption of an effect: its catalogue name, with a number for the second and third index
// that share a name (the catalogue holds a few tone variants under one name).
std::string captionOf(int index) {
    const std::string name = nv::effects::effectInfo(index)->chinese;
    int same = 0;
    for (int i = 1; i < index; ++i)
        if (nv::effects::effectInfo(i)->chinese == name) ++same;
    return same == 0 ? name : name + std::to_string(same + 1);
}

Entry effect(int index) { return {index, captionOf(index), {}}; }

std::vector<Tab> effectTabs() {
    auto list = [](std::initializer_list<int> indices) {
        std::vector<Entry> out;
        for (int i : indices) out.push_back(effect(i));
        return out;
    };
    Tab lomo{"StylizeThumb_lomo", {{0, "原图", {}}}};
    for (const Entry& e : list({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 31, 40})) lomo.entries.push_back(e);
    Tab keai{"StylizeThumb_keai", list({12, 27, 28, 29, 36, 45, 54, 16, 15, 50})};
    keai.entries.push_back({49, "爱心", "overlay_hearts.gifbk"});
    keai.entries.push_back({55, "雪花", "overlay_snow.gifbk"});
    Tab gaoxiao{"StylizeThumb_gaoxiao", list({17, 18, 19, 20, 21, 22, 23, 56, 43, 37, 35})};
    Tab changjing{"StylizeThumb_changjing", list({26, 33})};
    changjing.entries.push_back({32, "胶片框", "overlay_film.gifbk"});
    changjing.entries.push_back({53, "拍立得", "overlay_polaroid.gifbk"});
    for (const Entry& e : list({10, 24, 25, 30, 34, 38, 39, 41, 42, 44, 46, 47, 48, 51, 52}))
        changjing.entries.push_back(e);
    return {lomo, keai, gaoxiao, changjing};
}

// The magic editor's list: the original, then every index that changes a frame, in order.
Tab magicTab() {
    Tab magic{"StylizeThumb_vuraveve", {{0, "原图", {}}}};
    for (int i = nv::effects::kFirstEffectIndex; i <= nv::effects::kLastEffectIndex; ++i)
        if (nv::effects::effectInfo(i)->changesFrame) magic.entries.push_back(effect(i));
    return magic;
}

std::string imageName(int index) { return "stylize_" + std::to_string(index) + ".png"; }
int countCode(int index) { return index == 0 ? kOriginalCount : 4600 + index; }

nv::PlistPtr plistOf(const Tab& tab) {
    nv::PlistPtr root(plist_new_array());
    for (const Entry& e : tab.entries) {
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "Image", plist_new_string(imageName(e.index).c_str()));
        plist_dict_set_item(entry, "Text", plist_new_string(e.text.c_str()));
        plist_dict_set_item(entry, "index", plist_new_uint(static_cast<uint64_t>(e.index)));
        if (!e.frame.empty()) plist_dict_set_item(entry, "Frame", plist_new_string(e.frame.c_str()));
        plist_dict_set_item(entry, "count", plist_new_uint(static_cast<uint64_t>(countCode(e.index))));
        plist_array_append_item(root.get(), entry);
    }
    return root;
}

// The sample frame with the entry's effect and overlay, through a frame store of its own.
nv::Image thumbnail(const nv::FrameStore& store, const nv::Image& frame, const Entry& e) {
    store.SaveImageArrayToFile({frame});
    std::vector<nv::Image> list{frame};
    store.ImageArrayEffectProcess(list, e.frame, e.index, 0);
    auto small = nv::flow::cutToFrames(list, {kThumbSide, kThumbSide});
    return small ? small->front() : nv::Image();
}

bool everyIndexOnce(const std::vector<Tab>& tabs) {
    std::multiset<int> seen;
    for (const Tab& t : tabs)
        for (const Entry& e : t.entries) seen.insert(e.index);
    for (int i = 0; i <= nv::effects::kLastEffectIndex; ++i)
        if (seen.count(i) != 1) {
            std::fprintf(stderr, "index %d appears %zu times in the tabs\n", i, seen.count(i));
            return false;
        }
    return seen.size() == static_cast<std::size_t>(nv::effects::kLastEffectIndex) + 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR SAMPLE_PHOTO\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    // The overlays are read from the same resources folder the catalogues go to.
    setenv("NUVATGIF_RESOURCES", fs::absolute(out).c_str(), 1);
    auto photo = nv::loadImageFile(argv[2]);
    if (!photo) {
        std::fprintf(stderr, "%s\n", photo.error().c_str());
        return 1;
    }
    auto frames = nv::flow::cutToFrames({*photo}, {kFrameSide, kFrameSide});
    if (!frames) {
        std::fprintf(stderr, "%s\n", frames.error().c_str());
        return 1;
    }
    const std::vector<Tab> tabs = effectTabs();
    if (!everyIndexOnce(tabs)) return 1;

    const fs::path scratch = fs::temp_directory_path() / ("nuvatgif-thumbs-" + std::to_string(getpid()));
    const nv::AppHome home(scratch, scratch / "album");
    (void)home.ensureLayout();
    const nv::FrameStore store(home);
    bool ok = true;
    for (const Tab& tab : tabs) {
        for (const Entry& e : tab.entries) {
            const nv::Image thumb = thumbnail(store, frames->front(), e);
            if (thumb.isNull() || !nv::savePng(thumb, out / imageName(e.index))) {
                std::fprintf(stderr, "%s: cannot make the thumbnail\n", imageName(e.index).c_str());
                ok = false;
            }
        }
    }
    std::vector<Tab> all = tabs;
    all.push_back(magicTab());
    for (const Tab& tab : all) {
        if (nv::Status s = nv::savePlistXmlAtomic(out / (tab.file + ".plist"), plistOf(tab).get()); !s) {
            std::fprintf(stderr, "%s\n", s.error().c_str());
            ok = false;
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (ok) std::printf("wrote %zu catalogues and their thumbnails to %s\n", all.size(), out.c_str());
    return ok ? 0 : 1;
}
