#include "picture/PictureAge.h"

#include <algorithm>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QTimeZone>

namespace PictureAge {

namespace {

// The text's height as a share of the area's, and the least it may shrink to in a small viewer.
constexpr qreal heightShare = 1.0 / 36.0;
constexpr int smallestPixelSize = 9;

QFont sizedFor(const QRect& area, QFont font)
{
    font.setPixelSize(std::max(smallestPixelSize, qRound(area.height() * heightShare)));
    return font;
}

struct Layout
{
    QRect band;
    QString text;
};

Layout layoutIn(const QRect& area, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const int padding = std::max(2, metrics.height() / 4);
    // A line's height from the edges keeps the label clear of a desktop's panel along the top.
    const int margin = metrics.height();
    const int widest = std::max(0, area.width() - 2 * margin - 2 * padding);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, widest);
    const QSize bandSize(metrics.horizontalAdvance(shown) + 2 * padding, metrics.height() + padding);
    const QPoint topLeft(area.right() + 1 - margin - bandSize.width(), area.top() + margin);
    return {QRect(topLeft, bandSize), shown};
}

} // namespace

QDateTime pictureTime(const QByteArray& lastModified, const QDateTime& fetched)
{
    // The form RFC 9110 prefers; the two obsolete forms are rare enough to count as unreadable.
    const QDateTime read = QLocale::c().toDateTime(QString::fromLatin1(lastModified.trimmed()),
                                                   QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!read.isValid()) {
        return fetched;
    }
    return QDateTime(read.date(), read.time(), QTimeZone::utc());
}

QString labelText(const QString& description, const QDateTime& time, const QDateTime& now,
                  const QLocale& locale)
{
    const QDateTime local = time.toLocalTime();
    const QString when = local.date() == now.toLocalTime().date()
                             ? locale.toString(local.time(), QLocale::ShortFormat)
                             : locale.toString(local, QLocale::ShortFormat);
    return description.isEmpty() ? when : description + QStringLiteral(" \u00b7 ") + when;
}

QFont labelFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QRect labelBand(const QRect& area, const QString& text, QFont font)
{
    return layoutIn(area, text, sizedFor(area, std::move(font))).band;
}

void drawLabel(QPainter& painter, const QRect& area, const QString& text, const QFont& font)
{
    const QFont sized = sizedFor(area, font);
    const Layout layout = layoutIn(area, text, sized);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(layout.band, QColor(0, 0, 0, 180));
    painter.setFont(sized);
    painter.setPen(Qt::white);
    painter.drawText(layout.band, Qt::AlignCenter, layout.text);
    painter.restore();
}

QImage labelled(QImage picture, const QString& text, const QFont& font)
{
    // QPainter cannot paint on an indexed picture, and a grey one would lose the band's translucency.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
    }
    QPainter painter(&picture);
    drawLabel(painter, picture.rect(), text, font);
    return picture;
}

} // namespace PictureAge
