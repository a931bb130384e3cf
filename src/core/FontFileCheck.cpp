/*
 * Decides whether a TrueType file is fit for stb_truetype to read. CheckFontFile loads the bytes
 * and runs one FontWalk over them; UsableFontFile adds the message on stderr. Inside the walk,
 * Check goes from the table directory to the header tables, then the character map, then the
 * glyphs, and each stage relies on sizes and offsets that an earlier one has proved. CheckGlyph
 * recurses through composite parts and keeps its results per glyph. The first failure ends the
 * walk with its reason in why, so a FontWalk serves for one Check.
 */
#include "core/FontFileCheck.h"

#include "platform/RegularFile.h"

#include <iostream>

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarnex {

namespace {

// The TrueType reader trusts every offset it reads; this walks the same data
// first, bounds-checked, over the bytes of the whole file.
class FontWalk {
public:
    explicit FontWalk(const std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) {}

    bool Check(std::string& why);

private:
    struct Table {
        std::uint64_t offset = 0, length = 0;
    };
    // What the reader makes of a glyph's outline: the box its points span,
    // (at most) how many vertices it has, and its work: the outlines it reads
    // (itself and every part, however often placed) plus those vertices.
    struct Shape {
        double left = 0, right = 0, bottom = 0, top = 0;
        std::uint64_t vertices = 0, work = 1;
    };
    // Placed parts must stay within the reader's 16-bit coordinates (a margin
    // kept for its float rounding), and a composite may take no more work
    // than the largest simple glyph does.
    static constexpr double kMostReach = 32766;
    // One outline, 65536 points and two vertices for each of 32767 contours: 131071 in all.
    static constexpr std::uint64_t kMostWork = 1 + 65536 + 2 * 32767;

    // Testing at first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= m_Bytes.size() && count <= m_Bytes.size() - at; }
    // These readers are big-endian and unchecked: the caller must have proved the bytes present,
    // with Has or a table length.
    std::uint32_t U16(std::uint64_t at) const { return (std::uint32_t{m_Bytes[at]} << 8) | m_Bytes[at + 1]; }
    // The narrowing cast restores the sign: 0xFFFE becomes -2.
    std::int32_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const { return (U16(at) << 16) | U16(at + 2); }

    bool Fail(std::string& why, std::string what) const {
        why = std::move(what);
        return false;
    }
    bool ReadDirectory(std::string& why);
    std::optional<Table> Find(const char* tag) const;
    bool CheckCharacterMap(std::uint64_t map, std::uint64_t end, std::uint64_t& largestGlyph, std::string& why) const;
    bool CheckGlyph(std::uint32_t glyph, int depth, std::string& why);

    // Only a reference: the caller's vector must outlive the walk.
    const std::vector<std::uint8_t>& m_Bytes;
    // Where the table directory begins: 0 for a lone font, the first font's offset in a
    // collection.
    std::uint64_t m_Start = 0;
    std::vector<std::pair<std::uint32_t, Table>> m_Tables;
    Table m_Loca, m_Glyf;
    std::uint32_t m_GlyphCount = 0;
    bool m_LongOffsets = false;
    std::int64_t m_LargestBox = 0;
    std::vector<std::uint8_t> m_Checked; // per glyph: 0 unseen, 1 being checked, 2 good
    std::vector<Shape> m_Shapes;         // per good glyph
};

std::optional<FontWalk::Table> FontWalk::Find(const char* tag) const {
    const std::uint32_t want = (std::uint32_t{static_cast<std::uint8_t>(tag[0])} << 24) |
                               (std::uint32_t{static_cast<std::uint8_t>(tag[1])} << 16) |
                               (std::uint32_t{static_cast<std::uint8_t>(tag[2])} << 8) | static_cast<std::uint8_t>(tag[3]);
    // Tables stay in directory order, so of two with the same tag the first is used.
    for (const auto& [t, table] : m_Tables)
        if (t == want)
            return table;
    return std::nullopt;
}

bool FontWalk::ReadDirectory(std::string& why) {
    if (!Has(0, 12))
        return Fail(why, "too short for a font");
    const std::uint32_t tag = U32(0);
    if (tag == 0x74746366u) { // "ttcf": the first font of a collection
        if (!Has(0, 16))
            return Fail(why, "font collection header cut short");
        if (U32(4) != 0x00010000u && U32(4) != 0x00020000u)
            return Fail(why, "unknown font collection version");
        // The atlas build asks the reader for the first font: with none listed
        // (a count of 0, or above 2^31 which it reads as negative) it stops.
        if (U32(8) == 0 || U32(8) > 0x7FFFFFFFu)
            return Fail(why, "font collection holds no fonts");
        m_Start = U32(12);
    } else if (tag != 0x00010000u && tag != 0x74727565u /* "true" */) {
        return Fail(why, "not a TrueType font");
    }
    if (!Has(m_Start, 12))
        return Fail(why, "table directory lies outside the file");
    const std::uint32_t count = U16(m_Start + 4);
    if (!Has(m_Start + 12, std::uint64_t{count} * 16))
        return Fail(why, "table directory runs past the end of the file");
    // Every listed table must fit in the file, even one that is never used, so later code may
    // treat any offset below a table's length as readable.
    for (std::uint32_t i = 0; i < count; ++i) {
        // A record is 16 bytes: tag, checksum, offset, length. The checksum is not compared.
        // Offsets count from the start of the file, not from m_Start, also within a collection.
        const std::uint64_t record = m_Start + 12 + std::uint64_t{i} * 16;
        const Table table{U32(record + 8), U32(record + 12)};
        if (!Has(table.offset, table.length))
            return Fail(why, "a table runs past the end of the file");
        m_Tables.emplace_back(U32(record), table);
    }
    return true;
}

// Besides its bounds, finds the largest glyph number the map can give: the
// reader looks up metrics for whatever number the map gives, unchecked.
bool FontWalk::CheckCharacterMap(std::uint64_t map, std::uint64_t end, std::uint64_t& largestGlyph,
                                 std::string& why) const {
    // This must come first: need subtracts map from end and would wrap if map lay beyond it. As
    // end lies within the file, whatever need accepts is readable.
    if (map + 4 > end)
        return Fail(why, "character map lies outside its table");
    const std::uint32_t format = U16(map);
    const auto need = [&](std::uint64_t bytes) { return bytes <= end - map; };
    largestGlyph = 0;
    switch (format) {
    case 0: {
        const std::uint64_t bytes = U16(map + 2);
        // A stated length below 6 is let through as a map without entries, since the loop below
        // then never runs. A length of 262 covers codes 0 to 255, one byte each.
        if (!need(6) || !need(std::max<std::uint64_t>(bytes, 6)))
            return Fail(why, "character map cut short");
        for (std::uint64_t at = 6; at < bytes; ++at)
            largestGlyph = std::max<std::uint64_t>(largestGlyph, m_Bytes[map + at]);
        return true;
    }
    case 6: {
        // The count is read only if the 10-byte header fits; otherwise 0 stands in and the next
        // test fails.
        const std::uint64_t count = need(10) ? U16(map + 8) : 0;
        if (!need(10) || !need(10 + count * 2))
            return Fail(why, "character map cut short");
        for (std::uint64_t item = 0; item < count; ++item)
            largestGlyph = std::max<std::uint64_t>(largestGlyph, U16(map + 10 + item * 2));
        return true;
    }
    case 12:
    case 13: {
        const std::uint64_t groups = need(16) ? U32(map + 12) : 0;
        if (!need(16) || !need(16 + groups * 12))
            return Fail(why, "character map cut short");
        for (std::uint64_t item = 0; item < groups; ++item) {
            const std::uint64_t group = map + 16 + item * 12;
            const std::uint64_t first = U32(group), last = U32(group + 4), glyph = U32(group + 8);
            if (first > last)
                continue; // never matched
            // Format 12 numbers its glyphs in step with the codes, format 13 gives the whole group
            // one glyph. Codes 65 to 90 from glyph 36 reach 36 + 25 = 61 in format 12, but 36 in
            // format 13. The 64-bit sum cannot wrap.
            largestGlyph = std::max(largestGlyph, format == 12 ? glyph + (last - first) : glyph);
        }
        return true;
    }
    case 4: {
        if (!need(14))
            return Fail(why, "character map cut short");
        // The field holds twice the segment count. Four arrays of two bytes per segment follow the
        // 14-byte header, with two bytes of padding after the first: hence 16 + segments * 8, and
        // the offsets used in the loop.
        const std::uint64_t segments = U16(map + 6) >> 1;
        if (segments == 0 || !need(16 + segments * 8))
            return Fail(why, "character map cut short");
        // The reader's binary search steps by these: they must stay within the segments.
        if ((U16(map + 8) >> 1) + (U16(map + 12) >> 1) > segments || U16(map + 10) > 16)
            return Fail(why, "character map search fields do not match its segments");
        // Overlapping segments could make the walk below long; real maps list each code once.
        constexpr std::uint64_t kMostListed = std::uint64_t{1} << 20;
        std::uint64_t listed = 0;
        for (std::uint64_t item = 0; item < segments; ++item) {
            const std::uint32_t last = U16(map + 14 + item * 2);
            const std::uint32_t first = U16(map + 16 + segments * 2 + item * 2);
            const std::uint32_t delta = U16(map + 16 + segments * 4 + item * 2);
            // The position is kept because a range offset counts from its own place in the file,
            // not from the start of the map.
            const std::uint64_t rangeAt = map + 16 + segments * 6 + item * 2;
            const std::uint32_t rangeOffset = U16(rangeAt);
            if (first > last)
                continue;
            if (rangeOffset == 0) {
                // Code plus delta, modulo 65536: a run that wraps reaches 65535.
                const std::uint64_t low = first + delta, high = last + delta;
                // For codes 0x20 to 0x7E and delta 0xFFE3 the sums are 0x10003 and 0x10061: both
                // have wrapped, so the largest glyph is 0x61. For codes 10 to 20 and delta 65520
                // they are 65530 and 65540: the wrap falls inside the run, so 65535 is among the
                // results.
                largestGlyph = std::max<std::uint64_t>(largestGlyph, (low >> 16) != (high >> 16) ? 0xFFFF : high & 0xFFFF);
                continue;
            }
            const std::uint64_t count = std::uint64_t{last} - first + 1;
            // Tested against the whole file, so a glyph list may reach past the end of the
            // character map's table.
            if (!Has(rangeAt + rangeOffset, count * 2))
                return Fail(why, "character map glyph list runs past the end of the file");
            // Counted before the list is walked, so the segment that passes the limit costs
            // nothing. Sixteen segments of 65536 codes just fit.
            if ((listed += count) > kMostListed)
                return Fail(why, "character map lists too many codes");
            // The listed numbers count as they stand; the segment's delta is not added.
            for (std::uint64_t code = 0; code < count; ++code)
                largestGlyph = std::max<std::uint64_t>(largestGlyph, U16(rangeAt + rangeOffset + code * 2));
        }
        return true;
    }
    default:
        return Fail(why, "character map of format " + std::to_string(format) + " is not read");
    }
}

// Checks one glyph and, depth first, the parts it places, then stores its Shape for the glyphs
// that place it. Needs the loca length already checked and both per-glyph vectors sized. A glyph
// that fails stays marked 1, which does no harm because the failure ends the whole walk.
bool FontWalk::CheckGlyph(std::uint32_t glyph, int depth, std::string& why) {
    if (glyph >= m_GlyphCount || m_Checked[glyph] == 2)
        return true; // the reader skips glyphs past the count
    // Mark 1 means the glyph is still open further up this descent: if glyph 5 places 7 and 7
    // places 5, the second visit to 5 fails here. Glyphs looked at from Check have depth 0, and
    // depth 8 still passes.
    if (m_Checked[glyph] == 1 || depth > 8)
        return Fail(why, "composite glyphs nest without end");
    m_Checked[glyph] = 1;
    const std::string name = "glyph " + std::to_string(glyph);
    const std::uint64_t size = m_LongOffsets ? 4 : 2;
    const std::uint64_t at = m_Loca.offset + glyph * size;
    // Short offsets are stored halved, so 0x0123 means byte 0x0246. A glyph ends where the next
    // one starts, and the extra entry at the end of the table gives the last glyph its end.
    const std::uint64_t from = m_LongOffsets ? U32(at) : std::uint64_t{U16(at)} * 2;
    const std::uint64_t to = m_LongOffsets ? U32(at + size) : std::uint64_t{U16(at + size)} * 2;
    if (from > to || to > m_Glyf.length)
        return Fail(why, name + " lies outside the glyph table");
    const std::uint64_t length = to - from;
    const std::uint64_t g = m_Glyf.offset + from;
    Shape shape;
    // Equal offsets mean a glyph without an outline, such as a space. It keeps the default Shape:
    // no vertices, but one unit of work.
    if (length != 0) {
        // The header is the contour count and four box edges, two bytes each.
        if (length < 10)
            return Fail(why, name + " is cut short");
        const std::int64_t width = std::int64_t{S16(g + 6)} - S16(g + 2);
        const std::int64_t height = std::int64_t{S16(g + 8)} - S16(g + 4);
        if (width < 0 || height < 0 || width > m_LargestBox || height > m_LargestBox)
            return Fail(why, name + " has an unreasonable box");
        // Positive means a simple outline, negative a composite. Zero matches neither branch and
        // counts as empty.
        const std::int32_t contours = S16(g);
        std::uint64_t pos = 10;
        // True when that many bytes from pos would pass the glyph's end. The min keeps the
        // unsigned subtraction from wrapping once pos is beyond it.
        const auto cut = [&](std::uint64_t bytes) { return bytes > length - std::min(pos, length) || pos > length; };
        if (contours > 0) {
            // The two extra bytes are the instruction count read after the end points.
            if (cut(std::uint64_t(contours) * 2 + 2))
                return Fail(why, name + " is cut short");
            std::uint32_t previous = 0, lastContourPoints = 0;
            for (std::int32_t c = 0; c < contours; ++c) {
                // Each contour gives the index of its last point, so these must rise strictly, and
                // the final one fixes the point count. End points 4 and 9 mean 10 points, 5 of
                // them in the last contour.
                const std::uint32_t endPoint = U16(g + pos + c * 2);
                if (c > 0 && endPoint <= previous)
                    return Fail(why, name + " has contours out of order");
                lastContourPoints = c > 0 ? endPoint - previous : endPoint + 1;
                previous = endPoint;
            }
            pos += std::uint64_t(contours) * 2;
            const std::uint64_t instructions = U16(g + pos);
            pos += 2;
            if (cut(instructions))
                return Fail(why, name + " is cut short");
            // Hinting instructions are stepped over, not examined.
            pos += instructions;
            const std::uint64_t points = std::uint64_t{previous} + 1;
            std::vector<std::uint8_t> flags(points);
            std::uint64_t coordinates = 0;
            for (std::uint64_t p = 0; p < points;) {
                if (cut(1))
                    return Fail(why, name + " is cut short");
                // One flag byte may stand for several points: with bit 8 set, the next byte says
                // how many more times it applies. Flag 9 followed by 3 covers four points.
                const std::uint8_t f = m_Bytes[g + pos++];
                std::uint64_t repeat = 1;
                if (f & 8) {
                    if (cut(1))
                        return Fail(why, name + " is cut short");
                    repeat += m_Bytes[g + pos++];
                }
                repeat = std::min(repeat, points - p); // the reader stops at the last point
                // A coordinate takes one byte if its short bit is set, none if it repeats the
                // previous value, else two. Flag 1 costs 4 bytes a point, flag 0x33 only 1.
                const std::uint64_t x = (f & 2) ? 1 : (f & 16) ? 0 : 2;
                const std::uint64_t y = (f & 4) ? 1 : (f & 32) ? 0 : 2;
                coordinates += repeat * (x + y);
                std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(p), repeat, f);
                p += repeat;
            }
            // This one test covers all x and y bytes, which is why span reads them without further
            // checks.
            if (cut(coordinates))
                return Fail(why, name + " is cut short");
            // A contour that starts off the curve takes the point after it as
            // its start: for a lone off-curve point at the very end the reader
            // would read one past its point list.
            if (lastContourPoints == 1 && (flags.back() & 1) == 0)
                return Fail(why, name + " ends with a lone off-curve point");
            // The box the points span, as the reader keeps them (16 bits each).
            const auto span = [&](std::uint8_t oneByte, std::uint8_t sameOrPositive, double& low, double& high) {
                // Coordinates are stored as steps from the previous point. The running sum fits 32
                // bits even at the extreme, 65536 steps of -32768, and is narrowed only when
                // compared: 32770 counts as -32766.
                std::int32_t v = 0;
                low = 32767;
                high = -32768;
                for (const std::uint8_t f : flags) {
                    if (f & oneByte) {
                        const std::int32_t d = m_Bytes[g + pos++];
                        v += (f & sameOrPositive) ? d : -d;
                    } else if (!(f & sameOrPositive)) {
                        v += S16(g + pos);
                        pos += 2;
                    }
                    low = std::min<double>(low, static_cast<std::int16_t>(v));
                    high = std::max<double>(high, static_cast<std::int16_t>(v));
                }
            };
            // The x values of all points come before the y values and span moves pos along, so
            // these two calls must keep their order.
            span(2, 16, shape.left, shape.right);
            span(4, 32, shape.bottom, shape.top);
            // The reader sizes the glyph's bitmap by its box, and stops on an
            // edge that lies wholly above the bitmap's top.
            if (shape.top > S16(g + 8))
                return Fail(why, name + " has points above its box");
            // A contour can need up to two vertices beyond its points, for its opening move and
            // its closing segment. Ten points in two contours give 14 vertices and work 15.
            shape.vertices = points + 2 * std::uint64_t(contours);
            shape.work += shape.vertices;
        } else if (contours < 0) {
            for (bool more = true; more;) {
                if (cut(4))
                    return Fail(why, name + " is cut short");
                const std::uint32_t flags = U16(g + pos);
                const std::uint32_t part = U16(g + pos + 2);
                if ((flags & 2) == 0) // matched points: the reader cannot place them
                    return Fail(why, name + " places a part by matching points");
                // The offsets are two 16-bit values with flag 1, else two signed bytes. A scale of
                // 2, 4 or 8 bytes may follow. Nothing of either is read until pos has been
                // compared with the length.
                const std::uint64_t args = pos + 4;
                pos = args + ((flags & 1) ? 4 : 2);
                const std::uint64_t scales = pos;
                pos += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
                if (pos > length)
                    return Fail(why, name + " is cut short");
                // The part must be finished before its Shape is read below.
                if (!CheckGlyph(part, depth + 1, why))
                    return false;
                // Set before the continue below, which goes straight to the loop's condition.
                more = (flags & 0x20) != 0;
                // A part number past the glyph count has no entry in m_Shapes; it stands as an
                // empty shape that still costs one unit of work.
                const Shape placed = part < m_GlyphCount ? m_Shapes[part] : Shape{};
                shape.vertices += placed.vertices;
                // A part is checked once but counted at each placement, because the reader reads
                // it again each time. Three placements of a part with work 15 give 1 + 45 = 46.
                // This bounds nested composites, whose cost multiplies from level to level.
                if ((shape.work += placed.work) > kMostWork)
                    return Fail(why, name + " is made of too many parts");
                if (placed.vertices == 0)
                    continue; // the reader adds nothing for it
                // The reader moves the part by (dx, dy) after the matrix
                // (a c / b d), stretched by the length of its columns.
                const double dx = (flags & 1) ? S16(g + args) : static_cast<std::int8_t>(m_Bytes[g + args]);
                const double dy = (flags & 1) ? S16(g + args + 2) : static_cast<std::int8_t>(m_Bytes[g + args + 1]);
                // Scales are signed fixed point with 14 fraction bits: 0x4000 is 1.0 and 0x2000 is
                // 0.5.
                const auto f2dot14 = [&](std::uint64_t i) { return S16(g + scales + 2 * i) / 16384.0; };
                double a = 1, b = 0, c = 0, d = 1;
                // The flags are tried in the same order as where pos was advanced; with another
                // order, a part with several of them set could read more scale bytes than were
                // checked.
                if (flags & 8)
                    a = d = f2dot14(0);
                else if (flags & 0x40)
                    a = f2dot14(0), d = f2dot14(1);
                else if (flags & 0x80)
                    a = f2dot14(0), b = f2dot14(1), c = f2dot14(2), d = f2dot14(3);
                const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
                Shape moved{32767, -32768, 32767, -32768};
                // Moving the four corners is enough: the map is affine, so every point of the part
                // lands within the box around them. Under rotation that box may be larger than the
                // outline.
                for (const double px : {placed.left, placed.right})
                    for (const double py : {placed.bottom, placed.top}) {
                        // The offset is stretched too. With a scale of 0.5, x = 100 and dx = 40, m
                        // is 0.5 and the result is 0.5 * (50 + 40) = 45.
                        const double x = m * (a * px + c * py + dx), y = n * (b * px + d * py + dy);
                        moved = {std::min(moved.left, x), std::max(moved.right, x), std::min(moved.bottom, y),
                                 std::max(moved.top, y)};
                    }
                // Lines' control points (0, 0) move to the offset alone.
                if (std::max({-moved.left, moved.right, -moved.bottom, moved.top, m * std::abs(dx), n * std::abs(dy)}) >
                    kMostReach)
                    return Fail(why, name + " places a part beyond 16-bit coordinates");
                if (moved.top > S16(g + 8))
                    return Fail(why, name + " places a part above its box");
                // The placed vertices are already in the sum, so equality means no earlier part
                // had any. The box then starts from this part; merging with the initial zeros
                // would wrongly take in the origin.
                const bool first = shape.vertices == placed.vertices;
                shape.left = first ? moved.left : std::min(shape.left, moved.left);
                shape.right = first ? moved.right : std::max(shape.right, moved.right);
                shape.bottom = first ? moved.bottom : std::min(shape.bottom, moved.bottom);
                shape.top = first ? moved.top : std::max(shape.top, moved.top);
            }
        }
    }
    m_Shapes[glyph] = shape;
    // Marked good only once its Shape is stored, since a later visit returns at once and its
    // caller reads that entry.
    m_Checked[glyph] = 2;
    return true;
}

bool FontWalk::Check(std::string& why) {
    if (!ReadDirectory(why))
        return false;
    const std::optional<Table> cmap = Find("cmap"), head = Find("head"), hhea = Find("hhea"), hmtx = Find("hmtx"),
                               maxp = Find("maxp"), loca = Find("loca"), glyf = Find("glyf");
    if (!cmap || !head || !hhea || !hmtx || !maxp)
        return Fail(why, "a table the reader needs is missing");
    if (!loca || !glyf)
        return Fail(why, "no TrueType outlines (glyf and loca tables)");
    // Each minimum reaches the last fixed field read from that table: bytes 50 and 51 of head, 34
    // and 35 of hhea, 4 and 5 of maxp, and the record count in cmap.
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6 || cmap->length < 4)
        return Fail(why, "a table is too short");
    m_Loca = *loca;
    m_Glyf = *glyf;
    m_GlyphCount = U16(maxp->offset + 4);
    m_LongOffsets = U16(head->offset + 50) == 1;
    if (U16(head->offset + 50) > 1)
        return Fail(why, "unknown glyph offset format");
    const std::uint32_t unitsPerEm = U16(head->offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return Fail(why, "units per em outside 16 to 16384");
    // Ascent 1900 and descent -500 make a line height of 2400, so glyph boxes up to 19200 wide or
    // high pass.
    const std::int64_t lineHeight = std::int64_t{S16(hhea->offset + 4)} - S16(hhea->offset + 6);
    if (lineHeight <= 0)
        return Fail(why, "ascent is not above descent");
    // Glyphs are drawn scaled to the line height: none may be vastly larger.
    m_LargestBox = 8 * lineHeight;

    // Character map records, and the map the reader will choose (its last match).
    const std::uint64_t records = U16(cmap->offset + 2);
    if (4 + records * 8 > cmap->length)
        return Fail(why, "character map records run past their table");
    // Zero can mean "none" because a record lies at least 4 bytes into its table.
    std::uint64_t chosen = 0;
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = cmap->offset + 4 + i * 8;
        const std::uint32_t platform = U16(record), encoding = U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            chosen = record;
    }
    if (chosen == 0)
        return Fail(why, "no Unicode character map");
    // The record's offset counts from the start of the cmap table. The 64-bit sum cannot wrap, so
    // a wild offset is caught by the bounds test in CheckCharacterMap.
    const std::uint64_t map = cmap->offset + U32(chosen + 4);
    std::uint64_t largestGlyph = 0;
    if (!CheckCharacterMap(map, cmap->offset + cmap->length, largestGlyph, why))
        return false;

    if (m_GlyphCount == 0)
        return Fail(why, "no glyphs");
    if (largestGlyph >= m_GlyphCount)
        return Fail(why, "character map names glyph " + std::to_string(largestGlyph) + " of " +
                             std::to_string(m_GlyphCount));
    // One entry more than there are glyphs: 100 glyphs need 202 bytes with short offsets, 404 with
    // long ones. CheckGlyph reads the table on the strength of this.
    if (loca->length < (std::uint64_t{m_GlyphCount} + 1) * (m_LongOffsets ? 4 : 2))
        return Fail(why, "glyph offsets table is too short");
    const std::uint64_t longMetrics = U16(hhea->offset + 34);
    // The first longMetrics glyphs take 4 bytes each, the rest 2: with 100 glyphs and 60 long
    // metrics, 240 + 80 = 320 bytes. The comparison keeps the difference from wrapping when there
    // are more metrics than glyphs.
    if (longMetrics == 0 ||
        hmtx->length < longMetrics * 4 + (m_GlyphCount > longMetrics ? (m_GlyphCount - longMetrics) * 2 : 0))
        return Fail(why, "horizontal metrics table is too short");
    m_Checked.assign(m_GlyphCount, 0);
    m_Shapes.assign(m_GlyphCount, Shape{});
    // Glyphs that no character maps to are checked as well. Those already reached as parts return
    // at once.
    for (std::uint32_t glyph = 0; glyph < m_GlyphCount; ++glyph)
        if (!CheckGlyph(glyph, 0, why))
            return false;

    // The reader's own verdict comes last, when the tables it follows have been walked. The info
    // is only needed for the call.
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, m_Bytes.data(), static_cast<int>(m_Start)) == 0)
        return Fail(why, "the TrueType reader refuses it");
    return true;
}

} // namespace

bool CheckFontFile(const std::string& path, std::string& why) {
    std::string text;
    if (!platform::ReadRegularFile(path, kMaxFontFileBytes, text, why))
        return false;
    // Copied to unsigned bytes, because char may be signed and would spoil the shifts in U16. The
    // vector outlives the temporary FontWalk that refers to it.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::string damage;
    if (FontWalk(bytes).Check(damage))
        return true;
    why = "is not a usable TrueType font (" + damage + ")";
    return false;
}

bool UsableFontFile(const std::string& path) {
    std::string why;
    if (CheckFontFile(path, why))
        return true;
    // An empty reason is the sign that nothing is at the path, so any other failure has to leave
    // text in why. Damage found by the walk always does.
    if (why.empty())
        std::cerr << "Font file not found: " << path << std::endl;
    else
        std::cerr << "Font file " << path << " " << why << "; ImGui's default font stands in" << std::endl;
    return false;
}

} // namespace Tarnex
