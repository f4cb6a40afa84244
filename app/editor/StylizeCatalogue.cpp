/*
 * Reads the editors' effect catalogues from bundle property lists and answers lookups by effect
 * index. loadCatalogue resolves the resource, loadCatalogueFile parses the root array and keeps
 * only valid dictionaries, and every lookup goes through positionOfIndex, a linear scan that takes
 * the first match.
 */
#include "app/editor/StylizeCatalogue.h"

#include "engine/core/PropertyList.h"
#include "engine/core/Resources.h"

namespace nvapp::editor {

namespace {

// A size cap of 1 MiB (1,048,576 bytes) handed to the property list loader.
constexpr std::size_t kMaxCatalogueBytes = 1u << 20;

// An entry needs a dictionary with a non-empty "Image" string; every other key is optional and
// otherwise keeps its default.
std::optional<CatalogueEntry> entryOf(plist_t dict) {
    if (plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    auto image = nv::plistDictString(dict, "Image");
    if (!image || image->empty()) return std::nullopt;
    CatalogueEntry e;
    e.image = QString::fromStdString(*image);
    if (auto text = nv::plistDictString(dict, "Text")) e.text = QString::fromStdString(*text);
    // The plist integer is narrowed to int with a plain cast.
    if (auto index = nv::plistDictInt(dict, "index")) e.index = static_cast<int>(*index);
    if (auto frame = nv::plistDictString(dict, "Frame")) e.frame = QString::fromStdString(*frame);
    if (auto count = nv::plistDictInt(dict, "count")) e.count = static_cast<int>(*count);
    return e;
}

}  // namespace

Catalogue loadCatalogueFile(const QString& path) {
    auto root = nv::loadPlistFile(path.toStdString(), kMaxCatalogueBytes);
    if (!root || plist_get_node_type(root->get()) != PLIST_ARRAY) return {};
    Catalogue out;
    const uint32_t n = plist_array_get_size(root->get());
    for (uint32_t i = 0; i < n; ++i)
        if (auto e = entryOf(plist_array_get_item(root->get(), i))) out.push_back(*e);
    return out;
}

int positionOfIndex(const Catalogue& catalogue, int index) {
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].index == index) return static_cast<int>(i);
    return -1;
}

std::optional<QString> overlayOfIndex(const Catalogue& catalogue, int index) {
    const int i = positionOfIndex(catalogue, index);
    // An empty "Frame" string counts as no overlay.
    if (i == -1 || catalogue[static_cast<std::size_t>(i)].frame.isEmpty()) return std::nullopt;
    return catalogue[static_cast<std::size_t>(i)].frame;
}

int overlayCountOfIndex(const Catalogue& catalogue, int index) {
    const int i = positionOfIndex(catalogue, index);
    return i == -1 ? 0 : catalogue[static_cast<std::size_t>(i)].count;
}

Catalogue loadCatalogue(const QString& name) {
    // Appends ".plist"; a name that resolves to no resource gives an empty catalogue.
    const auto path = nv::resourcePath((name + QStringLiteral(".plist")).toStdString());
    if (path.empty()) return {};
    return loadCatalogueFile(QString::fromStdString(path.string()));
}

QImage GetUIImageFromFileName(const QString& fileName) {
    const auto path = nv::resourcePath(fileName.toStdString());
    if (path.empty()) return {};
    return QImage(QString::fromStdString(path.string()));
}

// The catalogue text is its own translation key; Qt returns it unchanged when no translation
// exists.
QString CatalogueText::caption(const QString& text) { return tr(text.toUtf8().constData()); }

}  // namespace nvapp::editor
