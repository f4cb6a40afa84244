#pragma once
// Octree colour quantizer: reduces the colours of one or more ARGB pixel buffers to a palette of
// at most 256 entries.
//
// The GIF writer keeps one quantizer for a whole animation: it feeds frame after frame into the
// same tree and, after each frame, reads the current palette out (SetColorTable). The palette
// after frame k therefore reflects the colours of frames 0..k together.
//
// The tree holds one leaf per distinct colour at depth `colour bits` until the leaf count passes
// the bound; then the most recently created node of the deepest reducible level has its children
// merged into it. The bound holds after every single pixel, so memory stays bounded while frames
// are fed. Palette entries come out in depth-first octant order (interleaved high bits of red,
// green, blue), each the pixel-weighted mean of its leaf rounded half up in single precision.
//
// Not thread-safe: one thread uses a quantizer at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

class CQuantizer {
public:
    // One octree cell. Non-leaf nodes carry no counts or sums until they are reduced.
    struct _NODE {
        bool bIsLeaf;
        unsigned int nPixelCount;
        unsigned int nRedSum;     // 32-bit sums wrap silently (after 16,843,009 pixels of 255)
        unsigned int nGreenSum;
        unsigned int nBlueSum;
        _NODE* pChild[8];
        _NODE* pNext;             // next node in the reducible list of this node's level
    };

    // nMaxColors: requested palette size (the leaf bound is raised to 16 if smaller).
    // nColorBits: tree depth, lowered to 8 if larger.
    CQuantizer(unsigned int nMaxColors, unsigned int nColorBits);
    virtual ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    // Adds every pixel of a width x height buffer (bytes 1..3 = red, green, blue; alpha ignored).
    // Returns 0 for a null buffer (nothing done), else 1.
    int ProcessImage2(unsigned char* pbBits, int nWidth, int nHeight);

    // Writes one RGB triplet per leaf from entry 0 on, leaving the rest of the buffer untouched.
    // Writes nothing when fewer than 16 output colours were requested. The buffer must hold
    // 3 * max(requested colours, 16) bytes (768 for the GIF path).
    void SetColorTable(unsigned char* prgb);

    // Number of leaves (distinct palette entries) in the tree.
    unsigned int GetColorCount() const { return m_nLeafCount; }

private:
    // One more pixel of colour (r, g, b) in a leaf.
    static void CountInLeaf(_NODE* leaf, unsigned char r, unsigned char g, unsigned char b) {
        leaf->nPixelCount++;
        leaf->nRedSum += r;
        leaf->nGreenSum += g;
        leaf->nBlueSum += b;
    }
    // The same for a pixel given as its bytes A, R, G, B.
    static void CountPixelInLeaf(_NODE* leaf, const unsigned char* pixel);
    static void AddColor(_NODE** ppNode, unsigned char r, unsigned char g, unsigned char b,
                         unsigned int nColorBits, unsigned int nLevel, unsigned int* pLeafCount,
                         _NODE** pReducibleNodes);
    // Merges one node's children into it; returns the level of the merged node, -1 for none.
    static int ReduceTree(unsigned int nColorBits, unsigned int* pLeafCount, _NODE** pReducibleNodes);
    static _NODE* CreateNode(unsigned int nLevel, unsigned int nColorBits, unsigned int* pLeafCount,
                             _NODE** pReducibleNodes);
    static void GetPaletteColors(_NODE* pTree, unsigned char* prgb, unsigned int* pIndex);
    static void DeleteTree(_NODE** ppNode);
    bool HasReducibleNode() const;

    // Most pixels end in a leaf a few levels down, reached again and again from the root. A
    // shortcut remembers, per combination of the top four bits of red, green and blue, the node
    // where that walk reaches level 4 or ends earlier in a leaf; adding a colour then starts
    // there. Creating nodes never moves such a node, and merging at level 4 or deeper never
    // deletes one, so shortcuts are forgotten (all at once, by generation) only after a merge
    // at levels 0..3. The tree and every count are exactly what walks from the root give.
    struct Shortcut {
        _NODE* node;
        unsigned int level;
        std::uint32_t generation;  // valid while equal to m_shortcutGeneration
    };
    static constexpr unsigned int kShortcutLevel = 4;
    static constexpr std::size_t kShortcutCount = 4096;
    // Fills `shortcut` for the colour; false when the walk meets a missing child.
    bool Descend(unsigned char r, unsigned char g, unsigned char b, Shortcut& shortcut) const;
    void ForgetShortcuts();

    _NODE* m_pTree;
    unsigned int m_nLeafCount;
    _NODE* m_pReducibleNodes[9];
    unsigned int m_nMaxColors;
    unsigned int m_nOutputMaxColors;
    unsigned int m_nColorBits;
    std::unique_ptr<Shortcut[]> m_shortcuts;
    std::uint32_t m_shortcutGeneration = 1;  // slots start at 0: none valid
};
