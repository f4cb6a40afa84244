#pragma once
// The editors' catalogues: bundle property lists ("StylizeThumb_lomo", ...), each an array of
// entries in display order:
//   "Image"  string   thumbnail picture (a bundle resource); also names the entry on a tap
//   "Text"   string   optional caption under the thumbnail
//   "index"  integer  effect index for the frame store; 0 = no effect
//   "Frame"  string   optional frame overlay resource
//   "count"  integer  statistics code counted when a GIF is made with the entry
// Used by the effect editor's four tabs and the magic editor's one list.

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace nvapp::editor {

struct CatalogueEntry {
    QString image;
    std::optional<QString> text;
    std::optional<int> index;  // absent: the strip reports the entry's position
    QString frame;             // empty: no overlay
    int count = 0;
    bool operator==(const CatalogueEntry&) const = default;
};

using Catalogue = std::vector<CatalogueEntry>;

// The catalogue of the bundle property list `name` (without ".plist"). A file that is missing or
// cannot be read, or whose root is not an array, gives an empty catalogue; elements that are not
// dictionaries or lack a string "Image" are skipped.
Catalogue loadCatalogue(const QString& name);
// The same from a file path (tests, other bundles).
Catalogue loadCatalogueFile(const QString& path);

// Lookups by effect index: the entry's position (-1 when absent), its overlay file (nothing when
// absent or without one) and its overlay frame count (0 when absent).
int positionOfIndex(const Catalogue& catalogue, int index);
std::optional<QString> overlayOfIndex(const Catalogue& catalogue, int index);
int overlayCountOfIndex(const Catalogue& catalogue, int index);

// A bundle picture by file name; null when it is not a plain resource name or not a picture.
QImage GetUIImageFromFileName(const QString& fileName);

// The caption as shown: the catalogue's Chinese text in the interface language.
class CatalogueText {
    Q_DECLARE_TR_FUNCTIONS(StylizeCatalogue)

public:
    static QString caption(const QString& text);
};

}  // namespace nvapp::editor
