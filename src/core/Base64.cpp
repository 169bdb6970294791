#include "Base64.h"

#include <array>

namespace core {

namespace {

constexpr quint8 Space = 64;
constexpr quint8 Pad = 65;
constexpr quint8 Bad = 255;

constexpr std::array<quint8, 256> makeValues() {
    std::array<quint8, 256> values{};
    values.fill(Bad);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 i = 0; i < 64; ++i)
        values[quint8(alphabet[i])] = i;
    for (const char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        values[quint8(c)] = Space;
    values[quint8('=')] = Pad;
    return values;
}

constexpr std::array<quint8, 256> Values = makeValues();

// After the first '=': at most one more, then only white space.
bool onlyPaddingLeft(const uchar* p, const uchar* end, int& pads) {
    for (; p < end; ++p) {
        const quint8 v = Values[*p];
        if (v == Pad && ++pads <= 2)
            continue;
        if (v != Space)
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> decodeBase64(QByteArrayView text) {
    QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto* o = reinterpret_cast<uchar*>(out.data());
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* const end = p + text.size();
    quint32 bits = 0;
    int held = 0; // characters in bits, 0 to 3
    int pads = 0;
    while (p < end) {
        if (held == 0) {
            // The common case: four characters of the alphabet in a row make three bytes.
            while (end - p >= 4) {
                const quint32 a = Values[p[0]], b = Values[p[1]], c = Values[p[2]], d = Values[p[3]];
                if ((a | b | c | d) >= 64)
                    break;
                const quint32 v = a << 18 | b << 12 | c << 6 | d;
                o[0] = uchar(v >> 16);
                o[1] = uchar(v >> 8);
                o[2] = uchar(v);
                o += 3;
                p += 4;
            }
            if (p == end)
                break;
        }
        const quint8 v = Values[*p++];
        if (v == Space)
            continue;
        if (v == Pad) {
            pads = 1;
            if (!onlyPaddingLeft(p, end, pads))
                return std::nullopt;
            break;
        }
        if (v == Bad)
            return std::nullopt;
        bits = bits << 6 | v;
        if (++held == 4) {
            o[0] = uchar(bits >> 16);
            o[1] = uchar(bits >> 8);
            o[2] = uchar(bits);
            o += 3;
            held = 0;
            bits = 0;
        }
    }
    // Two characters left make one byte, three make two; one alone is a cut text, and padding must fill the block.
    if (held == 1 || (pads > 0 && held + pads != 4))
        return std::nullopt;
    if (held == 2) {
        *o++ = uchar(bits >> 4);
    } else if (held == 3) {
        *o++ = uchar(bits >> 10);
        *o++ = uchar(bits >> 2);
    }
    out.truncate(o - reinterpret_cast<uchar*>(out.data()));
    return out;
}

} // namespace core
