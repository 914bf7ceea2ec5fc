/*
 * Carries file names between bytes and QString by way of code points: DecodeName and EncodeName
 * handle the bytes, the loops here the UTF-16 units.
 */
#include "ui/qt_text.h"

#include "rules/text.h"

namespace quillory {

QString ToQString(std::string_view bytes)
{
    QString text;
    for (const char32_t c : DecodeName(bytes)) {
        // U+1F600 becomes the pair D83D DE00. A lone surrogate is below this limit and is appended
        // as it stands.
        if (c > 0xFFFF) {
            const QChar pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
            text.append(pair, 2);
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return text;
}

std::string FromQString(const QString& text)
{
    Text codePoints;
    codePoints.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoints += static_cast<char32_t>(QChar::surrogateToUcs4(c, text[i + 1]));
            // The low half was used up with the high one.
            ++i;
        } else {
            codePoints += static_cast<char32_t>(c.unicode()); // an opaque byte stays one
        }
    }
    return EncodeName(codePoints);
}

} // namespace quillory
