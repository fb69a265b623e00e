#pragma once

#include "viewer/ArchiveIndex.h"
#include "viewer/TimeLapseExporter.h"

#include <atomic>
#include <memory>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <thread>

class Logs;
class Prompts;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTreeWidget;

// Decodes replay frames at display size on its own thread. Requests arrive queued and in order; one
// that the replay has moved away from by the time its turn comes is dropped undecoded, so dragging
// the slider across a long series never leaves a backlog behind.
class FrameDecoder : public QObject
{
    Q_OBJECT
public:
    // Frames the replay keeps ahead of the current one; one behind is kept for a step back.
    static constexpr int FramesAhead = 4;

    void decode(quint64 generation, int index, const QString& path, QSize bound);
    // Written by the window, read here before each decode.
    void follow(quint64 generation, int position, int count, bool looping);
    static bool isNear(int index, int position, int count, bool looping);

Q_SIGNALS:
    void decoded(quint64 generation, int index, const QImage& image, const QString& error);

private:
    std::atomic<quint64> m_generation = 0;
    std::atomic<int> m_position = 0;
    std::atomic<int> m_count = 0;
    std::atomic<bool> m_looping = false;
};

// Shows a picture with its proportions, centred on black, at any size of the widget.
class PictureArea : public QWidget
{
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// One line whatever its text, so a long path never widens the window or moves the picture: a text
// too long is shortened in the middle, and the whole of it is the tooltip.
class StatusLine : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setLine(const QString& text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The time-lapse window: replays the pictures of one title of the archive folder in the order of the
// time stamps in their names, and saves them as an animated WebP. Like the viewer it has no parent and
// closing it only hides it; replay pauses then, so a hidden window costs nothing.
class TimeLapseWindow : public QWidget
{
    Q_OBJECT
public:
    // The title list shows this many rows at most and scrolls beyond, so the picture keeps the room.
    static constexpr int TitleRowsShown = 4;

    TimeLapseWindow(Logs& logs, Prompts& prompts);
    ~TimeLapseWindow() override;

    // Lists the folder's titles again and brings the window forward. The first opening comes up whole
    // inside the work area, centred on the window it was opened from (parent; none: the work area).
    // The folder is read on a worker thread: an archive of many thousand pictures takes a while to
    // list, and the window answers meanwhile.
    void openFolder(const QString& folder, const QWidget* parent = nullptr);
    // Until the folder's listing has arrived, the window shows the one before (or none).
    bool isReadingArchive() const { return m_readingArchive; }

    bool isPlaying() const { return m_playTimer.isActive(); }
    int position() const { return m_position; }
    const QList<ArchivePicture>& selection() const { return m_selection; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void rescan();
    void showArchive(const ArchiveIndex& index);
    void selectRange();
    void setPosition(int position);
    void goTo(int position);
    void requestFramesAround();
    void frameDecoded(quint64 generation, int index, const QImage& image, const QString& error);
    void showCurrentFrame();
    void noteSkipped(const SkippedPicture& picture);
    void showSkipped();
    void fitTitleListToRows(int titles);
    void togglePlaying();
    void setPlaying(bool playing);
    void playNextFrame();
    void step(int direction);
    void saveAnimation();
    void exportProgressed(int done, int total);
    void exportFinished(const ExportOutcome& outcome, const QString& error, const QString& target);
    QString currentTitle() const;
    QSize displayBound() const;

    struct Slot
    {
        QImage image;
        bool failed = false;
    };

    Logs& m_logs;
    Prompts& m_prompts;
    QString m_folder;
    bool m_placed = false;
    ArchiveIndex m_index;
    // A new listing replaces the watched future, so a late answer of an earlier one is never shown.
    QFutureWatcher<ArchiveIndex> m_archiveListing;
    bool m_readingArchive = false;
    QList<ArchivePicture> m_selection;
    int m_position = -1;
    quint64 m_generation = 0;
    QHash<int, Slot> m_frames;
    QSet<int> m_requested;
    // The pictures found unreadable since the folder was listed, by path, with the reason.
    QMap<QString, QString> m_skipped;
    QTimer m_playTimer;

    QTreeWidget* m_titleList = nullptr;
    QComboBox* m_range = nullptr;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    PictureArea* m_picture = nullptr;
    QLabel* m_moment = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_forward = nullptr;
    QSpinBox* m_speed = nullptr;
    QCheckBox* m_loop = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_exportControls = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    StatusLine* m_status = nullptr;
    QLabel* m_skippedCount = nullptr;

    FrameDecoder m_decoder;
    QThread m_decoderThread;
    std::jthread m_export;
};
