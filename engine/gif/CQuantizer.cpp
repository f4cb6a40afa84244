#include "engine/gif/CQuantizer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace {

// Bit examined at each tree level: bit 7 - level of every channel.
constexpr unsigned char kMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The shortcut of a pixel (bytes A, R, G, B): the top four bits of red, green and blue, taken
// from the pixel's four bytes read as one word where the byte order allows.
inline unsigned shortcutOf(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);  // A | R << 8 | G << 16 | B << 24
        return ((w >> 4) & 0xF00u) | ((w >> 16) & 0xF0u) | (w >> 28);
    } else {
        return static_cast<unsigned>((p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
    }
}

}  // namespace

void CQuantizer::CountPixelInLeaf(_NODE* leaf, const unsigned char* p) {
#if NV_SIMD_SSE2
    static_assert(offsetof(_NODE, nRedSum) == offsetof(_NODE, nPixelCount) + 4 &&
                  offsetof(_NODE, nGreenSum) == offsetof(_NODE, nPixelCount) + 8 &&
                  offsetof(_NODE, nBlueSum) == offsetof(_NODE, nPixelCount) + 12);
    // The bytes A, R, G, B widened to four 32-bit lanes, A's lane set to 1: the count and the
    // three sums take one addition.
    int word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    auto* tally = reinterpret_cast<__m128i*>(&leaf->nPixelCount);
    _mm_storeu_si128(tally, _mm_add_epi32(_mm_loadu_si128(tally), _mm_insert_epi16(lanes, 1, 0)));
#else
    CountInLeaf(leaf, p[1], p[2], p[3]);
#endif
}

CQuantizer::CQuantizer(unsigned int nMaxColors, unsigned int nColorBits)
    : m_shortcuts(new Shortcut[kShortcutCount]()) {
    m_nColorBits = nColorBits < 8 ? nColorBits : 8;
    m_pTree = nullptr;
    m_nLeafCount = 0;
    for (auto& head : m_pReducibleNodes) head = nullptr;
    m_nMaxColors = nMaxColors < 16 ? 16 : nMaxColors;
    m_nOutputMaxColors = nMaxColors;
}

CQuantizer::~CQuantizer() {
    if (m_pTree != nullptr) DeleteTree(&m_pTree);
}

int CQuantizer::ProcessImage2(unsigned char* pbBits, int nWidth, int nHeight) {
    if (pbBits == nullptr) return 0;
    const unsigned char* row = pbBits;
    for (int y = 0; y < nHeight; ++y) {
        const unsigned char* p = row;
        for (int x = 0; x < nWidth; ++x, p += 4) {
            Shortcut& shortcut = m_shortcuts[shortcutOf(p)];
            if (shortcut.generation == m_shortcutGeneration && shortcut.node->bIsLeaf) [[likely]] {
                // Most pixels end in a leaf the shortcut names: counted here, no node is made,
                // so the tree needs no merge after it either.
                CountPixelInLeaf(shortcut.node, p);
                continue;
            }
            const unsigned char r = p[1], g = p[2], b = p[3];
            if (shortcut.generation == m_shortcutGeneration || Descend(r, g, b, shortcut)) {
                _NODE* node = shortcut.node;
                if (node->bIsLeaf) {
                    CountInLeaf(node, r, g, b);
                    continue;
                }
                AddColor(&node, r, g, b, m_nColorBits, shortcut.level, &m_nLeafCount, m_pReducibleNodes);
            } else {
                AddColor(&m_pTree, r, g, b, m_nColorBits, 0, &m_nLeafCount, m_pReducibleNodes);
            }
            while (m_nLeafCount > m_nMaxColors && HasReducibleNode()) {
                // A merge at levels 0..3 deletes nodes that shortcuts may name.
                const int level = ReduceTree(m_nColorBits, &m_nLeafCount, m_pReducibleNodes);
                if (level >= 0 && level < static_cast<int>(kShortcutLevel)) ForgetShortcuts();
            }
        }
        row += static_cast<long>(nWidth) * 4;
    }
    return 1;
}

bool CQuantizer::Descend(unsigned char r, unsigned char g, unsigned char b, Shortcut& shortcut) const {
    _NODE* node = m_pTree;
    unsigned int level = 0;
    for (;;) {
        if (node == nullptr) return false;  // the path is not complete yet: nothing to remember
        if (node->bIsLeaf || level == kShortcutLevel) break;
        const int shift = 7 - static_cast<int>(level);
        const unsigned char m = kMask[level];
        node = node->pChild[(((r & m) >> shift) << 2) | (((g & m) >> shift) << 1) | ((b & m) >> shift)];
        ++level;
    }
    shortcut.node = node;
    shortcut.level = level;
    shortcut.generation = m_shortcutGeneration;
    return true;
}

void CQuantizer::ForgetShortcuts() {
    if (++m_shortcutGeneration != 0) return;
    // The counter wrapped: clear every mark so that no old one can match again.
    for (std::size_t i = 0; i < kShortcutCount; ++i) m_shortcuts[i].generation = 0;
    m_shortcutGeneration = 1;
}

bool CQuantizer::HasReducibleNode() const {
    // A tree with more leaves than the bound always has one; the test only guards the loop.
    for (auto* head : m_pReducibleNodes)
        if (head != nullptr) return true;
    return false;
}

void CQuantizer::AddColor(_NODE** ppNode, unsigned char r, unsigned char g, unsigned char b,
                          unsigned int nColorBits, unsigned int nLevel, unsigned int* pLeafCount,
                          _NODE** pReducibleNodes) {
    for (;;) {
        if (*ppNode == nullptr) {
            *ppNode = CreateNode(nLevel, nColorBits, pLeafCount, pReducibleNodes);
            // Out of memory: the pixel is dropped; the tree above stays consistent.
            if (*ppNode == nullptr) return;
        }
        _NODE* node = *ppNode;
        if (node->bIsLeaf) {
            CountInLeaf(node, r, g, b);
            return;
        }
        const int shift = 7 - static_cast<int>(nLevel);
        const unsigned char m = kMask[nLevel];
        const int index = (((r & m) >> shift) << 2) | (((g & m) >> shift) << 1) | ((b & m) >> shift);
        ppNode = &node->pChild[index];
        ++nLevel;
    }
}

CQuantizer::_NODE* CQuantizer::CreateNode(unsigned int nLevel, unsigned int nColorBits,
                                          unsigned int* pLeafCount, _NODE** pReducibleNodes) {
    _NODE* node = new (std::nothrow) _NODE{};
    if (node == nullptr) return nullptr;
    node->bIsLeaf = (nLevel == nColorBits);
    if (node->bIsLeaf) {
        (*pLeafCount)++;
    } else {
        node->pNext = pReducibleNodes[nLevel];
        pReducibleNodes[nLevel] = node;
    }
    return node;
}

int CQuantizer::ReduceTree(unsigned int nColorBits, unsigned int* pLeafCount, _NODE** pReducibleNodes) {
    // The deepest level that holds a reducible node; level 0 is taken whatever it holds.
    int level = static_cast<int>(nColorBits) - 1;
    while (level > 0 && pReducibleNodes[level] == nullptr) --level;
    if (level < 0) return -1;
    _NODE* node = pReducibleNodes[level];
    if (node == nullptr) return -1;
    pReducibleNodes[level] = node->pNext;

    unsigned int redSum = 0, greenSum = 0, blueSum = 0, children = 0;
    for (auto& child : node->pChild) {
        if (child == nullptr) continue;
        redSum += child->nRedSum;
        greenSum += child->nGreenSum;
        blueSum += child->nBlueSum;
        node->nPixelCount += child->nPixelCount;
        delete child;
        child = nullptr;
        ++children;
    }
    node->bIsLeaf = true;
    node->nRedSum = redSum;
    node->nGreenSum = greenSum;
    node->nBlueSum = blueSum;
    *pLeafCount -= (children - 1);
    return level;
}

void CQuantizer::SetColorTable(unsigned char* prgb) {
    if (m_nOutputMaxColors < 16 || prgb == nullptr) return;
    unsigned int index = 0;
    if (m_pTree != nullptr) GetPaletteColors(m_pTree, prgb, &index);
}

void CQuantizer::GetPaletteColors(_NODE* pTree, unsigned char* prgb, unsigned int* pIndex) {
    if (pTree->bIsLeaf) {
        // Mean rounded half up, computed in single precision.
        const float count = static_cast<float>(pTree->nPixelCount);
        const unsigned int sums[3] = {pTree->nRedSum, pTree->nGreenSum, pTree->nBlueSum};
        for (int c = 0; c < 3; ++c) {
            const float v = static_cast<float>(sums[c]) / count + 0.5f;
            prgb[*pIndex + c] = v <= 255.0f ? static_cast<unsigned char>(v) : 255;
        }
        *pIndex += 3;
        return;
    }
    for (auto* child : pTree->pChild)
        if (child != nullptr) GetPaletteColors(child, prgb, pIndex);
}

void CQuantizer::DeleteTree(_NODE** ppNode) {
    for (auto& child : (*ppNode)->pChild)
        if (child != nullptr) DeleteTree(&child);
    delete *ppNode;
    *ppNode = nullptr;
}
