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

#include <cstdint>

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
    static void AddColor(_NODE** ppNode, unsigned char r, unsigned char g, unsigned char b,
                         unsigned int nColorBits, unsigned int nLevel, unsigned int* pLeafCount,
                         _NODE** pReducibleNodes);
    static void ReduceTree(unsigned int nColorBits, unsigned int* pLeafCount, _NODE** pReducibleNodes);
    static _NODE* CreateNode(unsigned int nLevel, unsigned int nColorBits, unsigned int* pLeafCount,
                             _NODE** pReducibleNodes);
    static void GetPaletteColors(_NODE* pTree, unsigned char* prgb, unsigned int* pIndex);
    static void DeleteTree(_NODE** ppNode);
    bool HasReducibleNode() const;

    _NODE* m_pTree;
    unsigned int m_nLeafCount;
    _NODE* m_pReducibleNodes[9];
    unsigned int m_nMaxColors;
    unsigned int m_nOutputMaxColors;
    unsigned int m_nColorBits;
};
