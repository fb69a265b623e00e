#pragma once

#include "support/PcxTestEncoder.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

// An archive folder as the program fills it, for the time-lapse tests: "Radar US" with 20 pictures
// every 2 h 20 min from 2024-03-09 23:00 and "Cam Harbour" with 10 every 4 h from 2024-03-10 01:15,
// the types JPG, GIF, PNG and PCX in turn, each picture one colour of its own. Radar US picture 4 is
// damaged and picture 6 is smaller (48 x 48); three names do not follow the archive pattern. Files
// are written newest first with file times in the opposite order to their names, so only the name
// can give the order.
class TimeLapseArchive
{
public:
    struct Entry
    {
        QString title;
        QDateTime taken;
        QString type;
        QColor colour;
        bool damaged = false;
        QString path;
    };

    static constexpr QSize PictureSize{64, 48};

    TimeLapseArchive()
    {
        const QStringList types = {QStringLiteral("JPG"), QStringLiteral("GIF"), QStringLiteral("PNG"),
                                   QStringLiteral("PCX")};
        const QDateTime radarStart(QDate(2024, 3, 9), QTime(23, 0));
        for (int index = 0; index < 20; ++index) {
            entries.append(Entry{QStringLiteral("Radar US"), radarStart.addSecs(index * 140 * 60),
                                 types[index % 4], QColor::fromHsv((index * 37) % 360, 255, 230), index == 4,
                                 QString()});
        }
        const QDateTime camStart(QDate(2024, 3, 10), QTime(1, 15));
        for (int index = 0; index < 10; ++index) {
            entries.append(Entry{QStringLiteral("Cam Harbour"), camStart.addSecs(index * 4 * 3600),
                                 types[index % 4], QColor::fromHsv((index * 53 + 20) % 360, 200, 200), false,
                                 QString()});
        }
        const QDateTime fileTimeBase(QDate(2024, 1, 1), QTime(0, 0));
        for (qsizetype index = entries.size() - 1; index >= 0; --index) {
            Entry& entry = entries[index];
            entry.path = folder.filePath(entry.title + QLatin1Char(' ') +
                                         entry.taken.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) +
                                         QLatin1Char('.') + entry.type);
            const QSize size =
                entry.title == QLatin1String("Radar US") && index == 6 ? QSize(48, 48) : PictureSize;
            write(entry.path, entry.damaged ? QByteArray("\xFF\xD8\xFF not a picture", 18)
                                            : encode(entry.colour, size, entry.type));
            QFile file(entry.path);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(fileTimeBase.addSecs(-index * 60), QFileDevice::FileModificationTime);
        }
        write(folder.filePath(QStringLiteral("Radar US latest.JPG")), encode(Qt::white, PictureSize, "JPG"));
        write(folder.filePath(QStringLiteral("Radar US 2024-13-40-00-00-00.JPG")),
              encode(Qt::white, PictureSize, "JPG"));
        write(folder.filePath(QStringLiteral("notes.txt")), "not an archive picture");
    }

    QString path() const { return folder.path(); }

    QList<Entry> of(const QString& title) const
    {
        QList<Entry> result;
        for (const Entry& entry : entries) {
            if (entry.title == title) {
                result.append(entry);
            }
        }
        return result;
    }

    // A picture of one colour in the given type. Qt writes no GIF, so GIF is written here: a palette
    // of two colours and LZW codes of 3 bits, with a clear code before every two pixels so the code
    // size never grows.
    static QByteArray encode(const QColor& colour, QSize size, const QString& type)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (type == QLatin1String("PCX")) {
            return PcxTestEncoder::encode(image, PcxTestEncoder::Layout::TrueColour);
        }
        if (type == QLatin1String("GIF")) {
            return solidGif(colour, size);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, type == QLatin1String("JPG") ? "JPEG" : qPrintable(type), 95);
        return bytes;
    }

    QList<Entry> entries;

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    static QByteArray solidGif(const QColor& colour, QSize size)
    {
        QByteArray out("GIF89a");
        const auto little16 = [&out](int value) {
            out.append(char(value & 0xFF));
            out.append(char(value >> 8));
        };
        little16(size.width());
        little16(size.height());
        out.append(char(0x80)).append(char(0)).append(char(0));
        out.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
        out.append(char(0)).append(char(0)).append(char(0));
        out.append(',');
        little16(0);
        little16(0);
        little16(size.width());
        little16(size.height());
        out.append(char(0)).append(char(2));
        QByteArray codes;
        quint32 bits = 0;
        int bitCount = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << bitCount;
            bitCount += 3;
            while (bitCount >= 8) {
                codes.append(char(bits & 0xFF));
                bits >>= 8;
                bitCount -= 8;
            }
        };
        for (int pixel = 0; pixel < size.width() * size.height(); pixel += 2) {
            put(4);
            put(0);
            put(0);
        }
        put(5);
        if (bitCount > 0) {
            codes.append(char(bits & 0xFF));
        }
        for (qsizetype start = 0; start < codes.size(); start += 255) {
            const QByteArray block = codes.mid(start, 255);
            out.append(char(block.size())).append(block);
        }
        out.append(char(0)).append(';');
        return out;
    }

    QTemporaryDir directory;
    QDir folder{directory.path()};
};
