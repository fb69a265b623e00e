#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QRect>
#include <QString>

class QPainter;

// How old the picture on show is: its source's description and its time, drawn in the top right
// corner of the wallpaper and of the viewer, and in the viewer's tooltip.
namespace PictureAge {

// The picture's time: its server's Last-Modified where that is an HTTP date, else when it was fetched.
QDateTime pictureTime(const QByteArray& lastModified, const QDateTime& fetched);

// "Radar Europe · 14:05" in the locale's short time, with its short date too when the picture is not
// from the day of now. A source without a description gives the time alone.
QString labelText(const QString& description, const QDateTime& time,
                  const QDateTime& now = QDateTime::currentDateTime(), const QLocale& locale = QLocale());

// The desktop's general font, in which the label is drawn.
QFont labelFont();

// Where drawLabel puts the label of text in area: its band, in the top right corner.
QRect labelBand(const QRect& area, const QString& text, QFont font);

// Draws text in the top right corner of area, light on a translucent dark band so that it reads on
// light and dark pictures alike. Its size follows the area's height, so a larger screen or window
// gets a larger label; a text wider than the area is elided.
void drawLabel(QPainter& painter, const QRect& area, const QString& text, const QFont& font);

// The picture with the label drawn on it.
QImage labelled(QImage picture, const QString& text, const QFont& font);

} // namespace PictureAge
