// riridivu - piece-rate and hourly wage program
#include "pinyin.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

#include "pinyintable.inc"

/// glibc's converter from UTF-8 to GBK, opened once per thread (an iconv_t is not shareable).
class GbkConverter
{
public:
    GbkConverter() : m_cd(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    GbkConverter(const GbkConverter &) = delete;
    GbkConverter &operator=(const GbkConverter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    /// Converts in to GBK, dropping every character that GBK lacks; returns the bytes written.
    size_t convert(char *in, size_t inLength, char *out, size_t outCapacity)
    {
        if (!valid())
            return asciiOnly(in, inLength, out, outCapacity);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *outStart = out;
        while (inLength > 0) {
            if (iconv(m_cd, &in, &inLength, &out, &outCapacity) != static_cast<size_t>(-1))
                break;
            if (errno != EILSEQ)
                break; // the input is whole and the output is large enough: cannot happen
            // A character outside GBK: skip its UTF-8 sequence and go on with the rest.
            const size_t skip = sequenceLength(static_cast<unsigned char>(*in));
            in += std::min(skip, inLength);
            inLength -= std::min(skip, inLength);
        }
        return static_cast<size_t>(out - outStart);
    }

private:
    // Without a GBK converter (a C library built without it) ASCII is still ASCII in GBK.
    static size_t asciiOnly(const char *in, size_t inLength, char *out, size_t outCapacity)
    {
        size_t written = 0;
        for (size_t i = 0; i < inLength && written < outCapacity; ++i) {
            if (static_cast<unsigned char>(in[i]) < 0x80)
                out[written++] = in[i];
        }
        return written;
    }

    static size_t sequenceLength(unsigned char lead)
    {
        if (lead >= 0xF0)
            return 4;
        if (lead >= 0xE0)
            return 3;
        if (lead >= 0xC0)
            return 2;
        return 1;
    }

    iconv_t m_cd;
};

// Writes text as UTF-8; a lone surrogate is no character and is left out.
template<typename Buffer>
void appendUtf8(const QString &text, Buffer &out)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                continue;
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        } else if (QChar::isLowSurrogate(c)) {
            continue;
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

bool keepsAsciiByte(unsigned char b)
{
    return (b >= 33 && b <= 38) || (b >= 40 && b <= 43) || b == 45 || b == 46
        || (b >= 48 && b <= 58) || b == 60 || (b >= 62 && b <= 91) || b == 93 || b == 94
        || (b >= 97 && b <= 122);
}

// The character a two-byte code adds, or 0.
char twoByteResult(unsigned char lead, unsigned char trail)
{
    if (trail < 64)
        return 0;
    if (lead == 163) {
        // Full-width parentheses, digits, letters and brackets: their ASCII forms.
        const bool kept = trail == 168 || trail == 169 || (trail >= 176 && trail <= 185)
            || (trail >= 193 && trail <= 219) || trail == 221 || (trail >= 225 && trail <= 250);
        return kept ? char(trail - 128) : 0;
    }
    if (lead < PinyinLeadFirst || trail > PinyinTrailLast)
        return 0;
    const char c = PinyinTable[lead - PinyinLeadFirst][trail - PinyinTrailFirst];
    return c == PinyinNoEntry ? 0 : c;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    if (text.isEmpty())
        return QString();
    thread_local GbkConverter converter;

    QVarLengthArray<char, 256> utf8;
    appendUtf8(text, utf8);
    // GBK needs at most two bytes for a character, and a character is at least one UTF-16 unit.
    QVarLengthArray<char, 256> gbk(2 * text.size());
    const size_t length = converter.convert(utf8.data(), size_t(utf8.size()), gbk.data(),
                                            size_t(gbk.size()));

    QVarLengthArray<char, 128> result;
    const auto *bytes = reinterpret_cast<const unsigned char *>(gbk.constData());
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        if (b > 128 && i + 1 < length) {
            if (const char c = twoByteResult(b, bytes[i + 1]))
                result.append(c);
            ++i;
        } else if (keepsAsciiByte(b)) {
            result.append(char(b));
        }
    }
    return QString::fromLatin1(result.constData(), result.size());
}
