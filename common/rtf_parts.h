// What the reader (rtf.cpp) and the writer (rtf_writer.cpp) of rich text share.
// For those files only.

#pragma once

#include "common/rtf.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QUrl>

namespace rtf_detail {

// Pictures that cannot be drawn here (metafiles), and PNG or JPEG pictures,
// keep their bytes under this resource type beside the drawn image, so the
// writer gives them back as they came.
inline constexpr int kKeptPictureResource = QTextDocument::UserResource + 20;

// Resources are keyed by their address alone: the kept bytes have one of their own.
inline QUrl KeptUrl(const QString &pictureName)
{
    return QUrl(pictureName + QStringLiteral("-original"));
}

inline void AppendEscaped(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(static_cast<char>(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out.append("\\line ");
        } else if (u == 0x00A0) {
            out.append("\\~");
        } else if (u >= 0x20 && u < 0x80) {
            out.append(static_cast<char>(u));
        } else if (u < 0x20) {
            continue;
        } else if (const quint8 b = CharToWindows1252(c); b >= 0x80) {
            out.append("\\'");
            out.append(QByteArray::number(b, 16).rightJustified(2, '0'));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(static_cast<qint16>(u)));
            out.append('?');
        }
    }
}

} // namespace rtf_detail
