#pragma once
// Skin smoothing: lightens the frame through a tone curve wherever a high-pass mask of its blue
// channel is dark. A CFaceBeauty lives for one effect call; Denoise may be called repeatedly and
// keeps its kernel tables while the radius stays the same.

#include <array>
#include <cstdint>
#include <vector>

// Brightening curve that turns the blue channel into the mask before the high pass.
extern const unsigned char NV_ZCD_ColorTable[256];

class CFaceBeauty {
public:
    CFaceBeauty();
    virtual ~CFaceBeauty();
    CFaceBeauty(const CFaceBeauty&) = delete;
    CFaceBeauty& operator=(const CFaceBeauty&) = delete;

    // Smooths the pixel buffer in place with a high-pass mask of kernel `radius` and the tone
    // curve through (0, 0), (curveX, curveY), (255, 255). Returns 0 (nothing changed) for a null
    // buffer or a size that is not acceptable, else 1.
    int Denoise(unsigned char* buffer, int width, int height, int radius, int curveX, int curveY);

    // High pass of a one-byte image of the size stored by the last Denoise (nothing happens
    // before the first Denoise), in place: each value v against its kernel-weighted blur b
    // becomes trunc((v + min(v - 2b + 255, 255)) * 0.5), or trunc(v * 0.5) when that minimum is
    // negative. A uniform image becomes 127.
    void HighPass(unsigned char* plane, int radius);

    // Builds the kernel for `radius` clamped to 1..248 (weights (r - |k - r|)^2, k = 0..2r, and
    // their products with every byte value). Does nothing when the radius equals the current one
    // and the tables exist; radius 0 on a fresh object builds the radius-1 kernel.
    void setRadius(int radius);

    // Frees the kernel tables (the radius goes back to 0).
    void UnInit();

    int radius() const { return m_radius; }
    int kernelLength() const { return m_kernelLength; }
    const std::vector<std::int32_t>& weights() const { return m_weights; }

    // v blended with itself in hard-light mode: 2v^2/255 up to 128, 255 - 2(255 - v)^2/255 above.
    static const std::array<unsigned char, 256> m_HardLightTable;

private:
    std::int32_t m_radius = 0;
    std::int32_t m_kernelLength = 0;
    std::vector<std::int32_t> m_weights;                        // kernelLength entries
    std::vector<std::array<std::int32_t, 256>> m_products;      // products[k][v] = v * w[k]
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_pixelCount = 0;
};
