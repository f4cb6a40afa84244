#pragma once
// SFCurve: tone curves through a handful of control points, like an image editor's curves
// dialog.
//
// Five 256-byte tables are kept: a spare one (channel 0), red (1), green (2), blue (3) and the
// composite (4). All start as the identity and keep their contents between calls, so a curve
// set once stays in force for later ApplyCurve calls.
//
// A table is built from points sorted by strictly increasing x, the first at x = 0 and the last
// at x = 255 (three or four points in practice). The curve is the uniform cubic B-spline that
// interpolates the points: its control values K solve K[i-1] + 4 K[i] + K[i+1] = 6 P[i] (with
// integer truncation at each elimination step), and every segment P[s]..P[s+1] is drawn as the
// cubic Bezier (P[s].y, (2c + e)/3, (c + 2e)/3, P[s+1].y) with c = K[s].y, e = K[s+1].y, sampled
// once per unit of x.
//
// Applying: red, green and blue go through their own table and then the composite table.

#include <array>
#include <cstdint>

// A control point: x is the input value, y the output value (both 0..255).
struct tagPOINT {
    std::int32_t x;
    std::int32_t y;
};

// Which table an SFCurve call addresses.
enum Channel : std::int32_t {
    CHANNEL_SPARE = 0,  // a table no operation applies
    CHANNEL_RED = 1,
    CHANNEL_GREEN = 2,
    CHANNEL_BLUE = 3,
    CHANNEL_RGB = 4,    // the composite table, applied to all three colours
};

class SFCurve {
public:
    SFCurve();
    virtual ~SFCurve();

    // Rebuilds the table of `channel` from the points; a channel outside 0..4 is ignored.
    void GetCurveByPoints(tagPOINT* points, int count, Channel channel);
    // Fills the 256-byte `table` from the points. A null pointer, count < 1 or count > 256 leaves
    // the table unchanged; coordinates are clamped to 0..255 and nothing is written past index 255.
    void getBezierPoints(tagPOINT* points, int count, unsigned char* table);
    // Applies the curves to count1 * count2 pixels of `buffer`: channel 4 all colours, 1..3 one
    // colour, always followed by the composite table; other channels change nothing.
    void ApplyCurve(Channel channel, unsigned char* buffer, int count1, int count2);

    // Read access to a table (0..4), for tools and tests; other values read the spare table.
    const std::array<unsigned char, 256>& table(int channel) const {
        return m_tables[(channel >= 0 && channel <= 4) ? channel : 0];
    }

private:
    std::array<std::array<unsigned char, 256>, 5> m_tables;
};
