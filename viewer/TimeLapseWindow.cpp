/*
 * Replays the archived pictures of one title over a chosen time range, one frame at a time, and
 * saves that series as an animated WebP. An archive scan runs on the thread pool and reaches
 * showArchive, which fills the title list and calls selectRange. selectRange builds m_selection,
 * bumps m_generation and empties the frame cache; setPosition then asks the FrameDecoder for the
 * frames around the position. FrameDecoder runs on m_decoderThread, drops requests that are stale
 * or out of reach, and answers through frameDecoded, which fills m_frames for showing and playing.
 * Saving runs on a std::jthread that reports progress and its outcome back through queued calls on
 * this window.
 */
#include "viewer/TimeLapseWindow.h"

#include "cycle/Logs.h"
#include "picture/PictureLoader.h"
#include "platform/Prompts.h"
#include "viewer/WindowFraming.h"

#include <exception>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One format for the title list, the from/to fields and the moment under the picture.
const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Names a control and gives it its label's text, without the shortcut marker, for screen readers.
template <typename Control> Control* named(Control* control, const QString& objectName, const QString& label)
{
    control->setObjectName(objectName);
    // For example, "&Range:" becomes "Range".
    control->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return control;
}

QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent)
{
    return named(new QPushButton(caption, parent), objectName, caption);
}

} // namespace

// Records what the window now shows, so decode can drop queued requests that no longer matter.
// requestFramesAround calls this before it queues new requests.
void FrameDecoder::follow(quint64 generation, int position, int count, bool looping)
{
    m_position = position;
    m_count = count;
    m_looping = looping;
    m_generation = generation;
}

// A frame is near when it lies from one behind the position to FramesAhead ahead of it. When
// looping, an index far behind counts as ahead across the wrap. For example, with 100 pictures at
// position 98, index 1 gives -97, then 3 after the wrap, so it is near if FramesAhead is at least
// 3. Without looping it stays at -97 and is not near. With no pictures, nothing is near.
bool FrameDecoder::isNear(int index, int position, int count, bool looping)
{
    if (count <= 0) {
        return false;
    }
    int ahead = index - position;
    // Only indices more than one behind are wrapped, so the frame just behind stays at -1.
    if (looping && ahead < -1) {
        ahead += count;
    }
    return ahead >= -1 && ahead <= FramesAhead;
}

// Runs on the decoder thread. A null image with an empty error tells frameDecoded that the request
// was dropped rather than failed.
void FrameDecoder::decode(quint64 generation, int index, const QString& path, QSize bound)
{
    if (generation != m_generation || !isNear(index, m_position, m_count, m_looping)) {
        Q_EMIT decoded(generation, index, QImage(), QString());
        return;
    }
    // The bound is displayBound in device pixels, so a picture is decoded no larger than the area
    // needs. A non-empty error marks the picture as unreadable.
    const LoadedPicture picture = PictureLoader::loadStillWithin(path, bound);
    Q_EMIT decoded(generation, index, picture.image, picture.error);
}

void StatusLine::setLine(const QString& text)
{
    // The tooltip keeps the full text when paintEvent shortens it.
    setText(text);
    setToolTip(text);
}

QSize StatusLine::minimumSizeHint() const
{
    // Zero width, so a long line never widens the window; paintEvent elides it to fit.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize StatusLine::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The text is cut in the middle, so both the start and the end of a long path stay visible.
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()));
}

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 90);
}

void PictureArea::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QSize PictureArea::sizeHint() const
{
    return {480, 360};
}

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, a 1600x900 image in a 400x300 area becomes 400x225 and is drawn 37 pixels down.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                      m_image);
}

TimeLapseWindow::TimeLapseWindow(Logs& logs, Prompts& prompts)
    : QWidget(nullptr, Qt::Window), m_logs(logs), m_prompts(prompts)
{
    setObjectName(QStringLiteral("timeLapseWindow"));
    setWindowTitle(QStringLiteral("Time-lapse"));
    // Closing this window alone does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The controls must exist before the interval below reads m_speed.
    buildControls();

    m_decoder.moveToThread(&m_decoderThread);
    // The decoder lives on its own thread, so this connection delivers each result on the window's
    // thread.
    connect(&m_decoder, &FrameDecoder::decoded, this, &TimeLapseWindow::frameDecoded);
    connect(&m_archiveListing, &QFutureWatcher<ArchiveIndex>::finished, this,
            [this] { showArchive(m_archiveListing.result()); });
    m_decoderThread.setObjectName(QStringLiteral("timeLapseDecoder"));
    m_decoderThread.start();

    connect(&m_playTimer, &QTimer::timeout, this, &TimeLapseWindow::playNextFrame);
    // For example, 10 frames per second gives 100 ms.
    m_playTimer.setInterval(1000 / m_speed->value());
}

TimeLapseWindow::~TimeLapseWindow()
{
    // The export thread queues calls on this window, so it is stopped and joined before the
    // members go away.
    m_export.request_stop();
    if (m_export.joinable()) {
        m_export.join();
    }
    // The decoder thread is stopped and waited for, so m_decoder is not destroyed while it may
    // still be decoding.
    m_decoderThread.quit();
    m_decoderThread.wait();
}

void TimeLapseWindow::buildControls()
{
    m_titleList = named(new QTreeWidget(this), QStringLiteral("titleList"), QStringLiteral("Titles"));
    m_titleList->setRootIsDecorated(false);
    m_titleList->setUniformRowHeights(true);
    m_titleList->setHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Pictures"), QStringLiteral("From"), QStringLiteral("To")});
    // A long title is shortened rather than scrolled to, so no scroll bar takes one of the few rows.
    m_titleList->header()->setStretchLastSection(false);
    // The count and time columns fit their text, and the title column takes what is left.
    m_titleList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_titleList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_titleList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_range = named(new QComboBox(this), QStringLiteral("rangeBox"), QStringLiteral("&Range:"));
    // Each item holds its TimeRange as an int, which selectRange and the range handler read back.
    m_range->addItem(QStringLiteral("Last hour"), int(TimeRange::LastHour));
    m_range->addItem(QStringLiteral("Last 24 hours"), int(TimeRange::Last24Hours));
    m_range->addItem(QStringLiteral("All"), int(TimeRange::All));
    m_range->addItem(QStringLiteral("From / to"), int(TimeRange::Between));
    // Index 2 is "All".
    m_range->setCurrentIndex(2);
    m_range->setToolTip(
        QStringLiteral("The last hour and the last 24 hours end at the title's newest picture."));
    m_from = named(new QDateTimeEdit(this), QStringLiteral("fromEdit"), QStringLiteral("&From:"));
    m_to = named(new QDateTimeEdit(this), QStringLiteral("toEdit"), QStringLiteral("T&o:"));
    for (QDateTimeEdit* edit : {m_from, m_to}) {
        edit->setDisplayFormat(MomentFormat);
        edit->setCalendarPopup(true);
        // The fields are enabled only while "From / to" is chosen.
        edit->setEnabled(false);
    }
    auto* rangeRow = new QHBoxLayout;
    const auto addLabelled = [this, rangeRow](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        // The buddy makes the label's shortcut key move the focus to the control.
        label->setBuddy(control);
        rangeRow->addWidget(label);
        rangeRow->addWidget(control);
    };
    addLabelled(QStringLiteral("&Range:"), m_range);
    addLabelled(QStringLiteral("&From:"), m_from);
    addLabelled(QStringLiteral("T&o:"), m_to);
    rangeRow->addStretch(1);

    m_picture = named(new PictureArea(this), QStringLiteral("timeLapsePicture"), QStringLiteral("Picture"));
    // Strong focus lets openFolder put the focus on the picture.
    m_picture->setFocusPolicy(Qt::StrongFocus);
    m_moment = named(new QLabel(this), QStringLiteral("momentLabel"), QStringLiteral("Time of the picture"));
    m_moment->setAlignment(Qt::AlignCenter);
    m_slider = named(new QSlider(Qt::Horizontal, this), QStringLiteral("positionSlider"),
                     QStringLiteral("Position"));

    m_back = button(QStringLiteral("stepBackButton"), QStringLiteral("&Back"), this);
    m_play = button(QStringLiteral("playButton"), QStringLiteral("&Play"), this);
    m_forward = button(QStringLiteral("stepForwardButton"), QStringLiteral("&Next"), this);
    m_speed = named(new QSpinBox(this), QStringLiteral("speedBox"), QStringLiteral("&Speed:"));
    // The lower bound of 1 keeps the 1000 / frames-per-second interval from dividing by zero. At
    // 30 frames per second the interval is 33 ms.
    m_speed->setRange(1, 30);
    m_speed->setValue(10);
    m_speed->setSuffix(QStringLiteral(" frames/s"));
    auto* speedLabel = new QLabel(QStringLiteral("&Speed:"), this);
    speedLabel->setBuddy(m_speed);
    m_loop = named(new QCheckBox(QStringLiteral("&Loop"), this), QStringLiteral("loopBox"),
                   QStringLiteral("&Loop"));
    m_loop->setChecked(true);
    m_save = button(QStringLiteral("saveAnimationButton"), QStringLiteral("Save as &Animation\u2026"), this);
    auto* controlRow = new QHBoxLayout;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_back, m_play, m_forward, speedLabel, m_speed, m_loop}) {
        controlRow->addWidget(control);
    }
    controlRow->addStretch(1);
    controlRow->addWidget(m_save);

    m_status = named(new StatusLine(this), QStringLiteral("timeLapseStatus"), QStringLiteral("Status"));
    m_skippedCount =
        named(new QLabel(this), QStringLiteral("skippedLabel"), QStringLiteral("Pictures skipped"));
    // The progress and Cancel keep their room while hidden, so nothing moves when saving starts.
    m_exportControls = new QWidget(this);
    m_progress =
        named(new QProgressBar(m_exportControls), QStringLiteral("exportProgress"), QStringLiteral("Saving"));
    m_cancel = button(QStringLiteral("cancelExportButton"), QStringLiteral("&Cancel"), m_exportControls);
    auto* exportControlsLayout = new QHBoxLayout(m_exportControls);
    exportControlsLayout->setContentsMargins(0, 0, 0, 0);
    exportControlsLayout->addWidget(m_progress);
    exportControlsLayout->addWidget(m_cancel);
    QSizePolicy keepsItsRoom = m_exportControls->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    m_exportControls->setSizePolicy(keepsItsRoom);
    // Shown only while saveAnimation's export runs; exportFinished hides it again.
    m_exportControls->hide();
    auto* statusRow = new QHBoxLayout;
    // The status line takes the spare width; its minimum width of zero lets the others keep
    // theirs.
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_exportControls);
    statusRow->addWidget(m_skippedCount);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleList);
    layout->addLayout(rangeRow);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_moment);
    layout->addWidget(m_slider);
    layout->addLayout(controlRow);
    layout->addLayout(statusRow);

    // Changing the title builds a new selection.
    connect(m_titleList, &QTreeWidget::currentItemChanged, this, &TimeLapseWindow::selectRange);
    connect(m_range, &QComboBox::currentIndexChanged, this, [this] {
        const bool between = TimeRange(m_range->currentData().toInt()) == TimeRange::Between;
        m_from->setEnabled(between);
        m_to->setEnabled(between);
        selectRange();
    });
    // selectRange blocks these signals while it fills the fields itself, so only the user's edits
    // reselect.
    connect(m_from, &QDateTimeEdit::dateTimeChanged, this, &TimeLapseWindow::selectRange);
    connect(m_to, &QDateTimeEdit::dateTimeChanged, this, &TimeLapseWindow::selectRange);
    // setPosition blocks the slider's signals while it moves the slider, so this does not run
    // twice.
    connect(m_slider, &QSlider::valueChanged, this, &TimeLapseWindow::setPosition);
    connect(m_back, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_forward, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_play, &QPushButton::clicked, this, &TimeLapseWindow::togglePlaying);
    connect(m_speed, &QSpinBox::valueChanged, this,
            [this](int framesPerSecond) { m_playTimer.setInterval(1000 / framesPerSecond); });
    // Looping changes which frames are in reach, so the requests are redone.
    connect(m_loop, &QCheckBox::toggled, this, &TimeLapseWindow::requestFramesAround);
    connect(m_save, &QPushButton::clicked, this, &TimeLapseWindow::saveAnimation);
    // Only asks the export to stop; exportFinished reports the result when the thread ends.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_export.request_stop(); });

    // Window-wide, so the keys work whichever control has the focus; a control that edits text keeps
    // the arrows for itself.
    const auto addShortcut = [this](QKeySequence keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    addShortcut(QKeySequence(Qt::Key_Space), [this] { togglePlaying(); });
    addShortcut(QKeySequence(Qt::Key_Left), [this] { step(-1); });
    addShortcut(QKeySequence(Qt::Key_Right), [this] { step(1); });
    addShortcut(QKeySequence(Qt::Key_Home), [this] { goTo(0); });
    // With no selection this is -1, which setPosition ignores.
    addShortcut(QKeySequence(Qt::Key_End), [this] { goTo(int(m_selection.size()) - 1); });
    addShortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// Each call reads the folder again. Only the first call sizes and places the window.
void TimeLapseWindow::openFolder(const QString& folder, const QWidget* parent)
{
    m_folder = folder;
    rescan();
    if (!m_placed) {
        m_placed = true;
        // The window is sized before its titles arrive: the list takes the most room it can need, and
        // a shorter list later gives the rest to the picture.
        fitTitleListToRows(TitleRowsShown);
        // The list already has its fixed height, so the window is sized around it.
        adjustSize();
        WindowFraming::placeInsideWorkArea(*this, parent);
        show();
        // Only the framed window shows how much room its frame takes.
        WindowFraming::whenFramed(*this, [this, over = QPointer<const QWidget>(parent)] {
            WindowFraming::placeInsideWorkArea(*this, over);
        });
    }
    show();
    raise();
    activateWindow();
    // Keeping the focus on the picture keeps the arrow keys away from the text controls.
    m_picture->setFocus();
}

// The folder is scanned on the thread pool so the window stays responsive. The watcher's finished
// signal then calls showArchive on the window's thread.
void TimeLapseWindow::rescan()
{
    m_readingArchive = true;
    m_status->setLine(QStringLiteral("Reading the archive folder\u2026"));
    // The promise is shared with the task, which keeps it alive until it finishes.
    auto promise = std::make_shared<QPromise<ArchiveIndex>>();
    m_archiveListing.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, folder = m_folder] {
        // An empty or missing folder gives an empty index without a scan.
        promise->addResult(folder.isEmpty() || !QDir(folder).exists() ? ArchiveIndex()
                                                                      : ArchiveIndex::scan(folder));
        promise->finish();
    });
}

void TimeLapseWindow::showArchive(const ArchiveIndex& index)
{
    m_readingArchive = false;
    // The title shown before is chosen again if the new index still has it.
    const QString previous = currentTitle();
    // Skipped pictures belong to the old index, so they are forgotten.
    m_skipped.clear();
    m_index = index;
    // Blocking signals keeps the clearing and refilling from calling selectRange for each item; it
    // is called once at the end.
    const QSignalBlocker blocker(m_titleList);
    m_titleList->clear();
    QTreeWidgetItem* current = nullptr;
    for (const ArchiveTitle& title : m_index.titles()) {
        auto* item = new QTreeWidgetItem(m_titleList, {title.title, QString::number(title.count),
                                                       title.first.toString(MomentFormat),
                                                       title.last.toString(MomentFormat)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The first title is the default, and a title equal to the previous one replaces it. With
        // duplicate titles the last match wins.
        if (current == nullptr || title.title == previous) {
            current = item;
        }
    }
    m_titleList->setCurrentItem(current);
    fitTitleListToRows(m_titleList->topLevelItemCount());
    // The room the list gives up goes to the picture now, not at the next turn of the event loop, so
    // the picture is read for its final size.
    layout()->activate();
    // No current item means the index has no titles.
    if (current == nullptr) {
        m_status->setLine(m_folder.isEmpty() || !QDir(m_folder).exists()
                              ? QStringLiteral("Choose a valid Picture Archive Directory first.")
                              : QStringLiteral("The archive folder holds no archived pictures."));
    } else {
        m_status->setLine(QString());
    }
    selectRange();
}

// Fixes the list's height to the given number of rows, from 1 to TitleRowsShown. For example, a
// header of 24, 3 rows of 20 and a frame of 1 give 24 + 60 + 2 = 86 pixels.
void TimeLapseWindow::fitTitleListToRows(int titles)
{
    const int rows = qBound(1, titles, TitleRowsShown);
    // With no rows yet, the font height stands in for a row's height.
    const int rowHeight = m_titleList->topLevelItemCount() > 0 ? m_titleList->sizeHintForRow(0)
                                                               : m_titleList->fontMetrics().height();
    m_titleList->setFixedHeight(m_titleList->header()->sizeHint().height() + rows * rowHeight +
                                2 * m_titleList->frameWidth());
}

QString TimeLapseWindow::currentTitle() const
{
    const QTreeWidgetItem* item = m_titleList->currentItem();
    return item != nullptr ? item->text(0) : QString();
}

void TimeLapseWindow::selectRange()
{
    // A new selection never starts out playing.
    setPlaying(false);
    const TimeRange range = TimeRange(m_range->currentData().toInt());
    m_selection = m_index.select(currentTitle(), range, m_from->dateTime(), m_to->dateTime());
    // In "From / to" mode the fields are the user's input and are left alone.
    if (range != TimeRange::Between && !m_selection.isEmpty()) {
        // The from/to fields start from the range last shown, so narrowing it is a small edit.
        const QSignalBlocker fromBlocker(m_from);
        const QSignalBlocker toBlocker(m_to);
        m_from->setDateTime(m_selection.constFirst().taken);
        m_to->setDateTime(m_selection.constLast().taken);
    }
    // The new generation makes every queued request and late result from the old selection stale.
    ++m_generation;
    m_frames.clear();
    m_requested.clear();
    m_picture->setImage(QImage());
    // No position until setPosition(0), so requestFramesAround does nothing in between.
    m_position = -1;
    {
        const QSignalBlocker blocker(m_slider);
        // An empty selection still gets a valid 0..0 range.
        m_slider->setRange(0, qMax(0, int(m_selection.size()) - 1));
        m_slider->setValue(0);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_slider, m_back, m_play, m_forward, m_save}) {
        control->setEnabled(!m_selection.isEmpty());
    }
    // Save also stays disabled while an export runs, since m_export is joinable until
    // exportFinished.
    m_save->setEnabled(!m_selection.isEmpty() && !m_export.joinable());
    // The skipped count covers only the new selection.
    showSkipped();
    if (m_selection.isEmpty()) {
        m_moment->setText(QStringLiteral("No pictures in this range"));
        return;
    }
    setPosition(0);
}

// Each path is logged once, whether the decoder or the export found it unreadable first.
void TimeLapseWindow::noteSkipped(const SkippedPicture& picture)
{
    if (m_skipped.contains(picture.path)) {
        return;
    }
    m_skipped.insert(picture.path, picture.reason);
    m_logs.addErrorLine(timeStamp() +
                        QStringLiteral("Time-lapse skipped \"%1\": %2").arg(picture.path, picture.reason));
    showSkipped();
}

// Counts the skipped pictures that are in the current selection and lists each one's file name and
// reason in the tooltip.
void TimeLapseWindow::showSkipped()
{
    QStringList reasons;
    if (!m_skipped.isEmpty()) {
        for (const ArchivePicture& picture : m_selection) {
            const auto skipped = m_skipped.constFind(picture.path);
            if (skipped != m_skipped.constEnd()) {
                reasons.append(QFileInfo(picture.path).fileName() + QStringLiteral(": ") + *skipped);
            }
        }
    }
    m_skippedCount->setText(reasons.isEmpty() ? QString()
                            : reasons.size() == 1
                                ? QStringLiteral("1 picture skipped")
                                : QStringLiteral("%1 pictures skipped").arg(reasons.size()));
    m_skippedCount->setToolTip(reasons.join(QLatin1Char('\n')));
    // Screen readers get the same list.
    m_skippedCount->setAccessibleDescription(m_skippedCount->toolTip());
}

void TimeLapseWindow::setPosition(int position)
{
    // Ignores -1 and steps past either end, so step and goTo need no checks of their own.
    if (position < 0 || position >= m_selection.size()) {
        return;
    }
    m_position = position;
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(position);
    }
    // Requests go out before the frame is shown, so the decoder starts on nearby frames at once.
    requestFramesAround();
    showCurrentFrame();
}

void TimeLapseWindow::showCurrentFrame()
{
    // A frame that is not decoded yet leaves the previous image in place until frameDecoded shows
    // it. An unreadable one keeps it as well and adds a note.
    const ArchivePicture& picture = m_selection.at(m_position);
    // For example "… (3 of 120)".
    QString moment = QStringLiteral("%1   (%2 of %3)")
                         .arg(picture.taken.toString(MomentFormat))
                         .arg(m_position + 1)
                         .arg(m_selection.size());
    const auto frame = m_frames.constFind(m_position);
    if (frame != m_frames.constEnd()) {
        if (frame->failed) {
            moment += QStringLiteral(" \u2013 could not be read");
        } else {
            m_picture->setImage(frame->image);
        }
    }
    m_moment->setText(moment);
}

QSize TimeLapseWindow::displayBound() const
{
    // Device pixels, so the frames stay sharp on high-density screens. For example, 480x360 at a
    // ratio of 2 gives 960x720. A collapsed area still asks for at least 64x64.
    return (m_picture->size() * m_picture->devicePixelRatioF()).expandedTo(QSize(64, 64));
}

void TimeLapseWindow::requestFramesAround()
{
    const int count = int(m_selection.size());
    if (m_position < 0 || count == 0) {
        return;
    }
    const bool looping = m_loop->isChecked();
    // The decoder learns the new position first, so requests already queued for frames now out of
    // reach are dropped.
    m_decoder.follow(m_generation, m_position, count, looping);
    // Frames out of reach are dropped from the cache, so memory stays bounded by the window of
    // frames.
    for (auto frame = m_frames.begin(); frame != m_frames.end();) {
        frame = FrameDecoder::isNear(frame.key(), m_position, count, looping) ? std::next(frame)
                                                                              : m_frames.erase(frame);
    }
    for (int offset = -1; offset <= FrameDecoder::FramesAhead; ++offset) {
        int index = m_position + offset;
        if (looping) {
            // For example, with 10 pictures at position 0, offset -1 gives 9.
            index = (index + count) % count;
        }
        // Without looping, indices past either end are skipped. Frames cached or already in flight
        // are not asked for twice, even when a short looping series repeats an index.
        if (index < 0 || index >= count || m_frames.contains(index) || m_requested.contains(index)) {
            continue;
        }
        m_requested.insert(index);
        // The decoder object is the call's context, so decode runs on the decoder thread.
        // Everything it needs is copied into the call.
        QMetaObject::invokeMethod(&m_decoder, [decoder = &m_decoder, generation = m_generation, index,
                                               path = m_selection.at(index).path, bound = displayBound()] {
            decoder->decode(generation, index, path, bound);
        });
    }
}

void TimeLapseWindow::frameDecoded(quint64 generation, int index, const QImage& image, const QString& error)
{
    // A result for an old selection is ignored; selectRange already cleared its request.
    if (generation != m_generation) {
        return;
    }
    m_requested.remove(index);
    // The frame was dropped, not failed.
    if (image.isNull() && error.isEmpty()) {
        // Dropped by the decoder as out of reach; asked for again if the replay comes back to it.
        if (FrameDecoder::isNear(index, m_position, int(m_selection.size()), m_loop->isChecked())) {
            requestFramesAround();
        }
        return;
    }
    if (!error.isEmpty()) {
        noteSkipped(SkippedPicture{m_selection.at(index).path, error});
    }
    // A failed picture is cached as failed, so playback passes over it and nothing asks for it
    // again while it stays in reach.
    m_frames.insert(index, Slot{image, !error.isEmpty()});
    if (index == m_position) {
        showCurrentFrame();
    }
}

void TimeLapseWindow::togglePlaying()
{
    setPlaying(!isPlaying());
}

void TimeLapseWindow::setPlaying(bool playing)
{
    // Play does nothing without pictures; stopping always works.
    if (playing && m_selection.isEmpty()) {
        return;
    }
    if (playing) {
        // Play from the last picture starts the series over.
        if (m_position + 1 >= m_selection.size() && !m_loop->isChecked()) {
            setPosition(0);
        }
        m_playTimer.start();
    } else {
        m_playTimer.stop();
    }
    m_play->setText(playing ? QStringLiteral("&Pause") : QStringLiteral("&Play"));
    // The accessible name leaves out the shortcut marker.
    m_play->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void TimeLapseWindow::playNextFrame()
{
    const int count = int(m_selection.size());
    int candidate = m_position;
    // Unreadable pictures are passed over in the same tick; a picture not decoded yet is waited for,
    // so a slow disk slows the replay down instead of showing gaps.
    for (int passed = 0; passed < count; ++passed) {
        int next = candidate + 1;
        if (next >= count) {
            if (!m_loop->isChecked()) {
                setPlaying(false);
                return;
            }
            next = 0;
        }
        const auto frame = m_frames.constFind(next);
        if (frame == m_frames.constEnd()) {
            // The position moves onto the failed pictures already passed, so the next tick starts
            // from there and the requests move forward. For example, at 4 with 5 failed and 6 not
            // decoded, the window shows 5 with its note and waits for 6.
            if (candidate != m_position) {
                setPosition(candidate);
            }
            return;
        }
        if (!frame->failed) {
            setPosition(next);
            return;
        }
        candidate = next;
    }
    setPlaying(false);
}

void TimeLapseWindow::step(int direction)
{
    // Past either end, setPosition ignores the step, but playback still stops.
    goTo(m_position + direction);
}

void TimeLapseWindow::goTo(int position)
{
    // A manual move stops playback.
    setPlaying(false);
    setPosition(position);
}

void TimeLapseWindow::saveAnimation()
{
    // Only one export runs at a time.
    if (m_selection.isEmpty() || m_export.joinable()) {
        return;
    }
    // For example "<title> time-lapse 2020-01-31-08-15.webp" in the archive folder, dated by the
    // first picture.
    const QString suggested =
        QDir(m_folder).filePath(currentTitle() + QStringLiteral(" time-lapse ") +
                                m_selection.constFirst().taken.toString(QStringLiteral("yyyy-MM-dd-hh-mm")) +
                                QStringLiteral(".webp"));
    const std::optional<QString> chosen = m_prompts.chooseSaveFile(
        QStringLiteral("Save Time-lapse as Animation"), suggested, QStringLiteral("Animated WebP (*.webp)"));
    // An empty optional means the user cancelled.
    if (!chosen) {
        return;
    }
    QString target = *chosen;
    // "clip" becomes "clip.webp", while "clip.WEBP" is kept as it is.
    if (QFileInfo(target).suffix().compare(QLatin1String("webp"), Qt::CaseInsensitive) != 0) {
        target += QStringLiteral(".webp");
    }
    // The paths are copied, so the export thread never reads m_selection.
    QStringList pictures;
    for (const ArchivePicture& picture : m_selection) {
        pictures.append(picture.path);
    }
    // The animation plays at the speed chosen for the replay; quality keeps its default.
    const ExportOptions options{.framesPerSecond = m_speed->value()};
    m_progress->setRange(0, int(pictures.size()));
    m_progress->setValue(0);
    m_exportControls->show();
    m_save->setEnabled(false);
    m_status->setLine(QStringLiteral("Saving %1\u2026").arg(target));
    // The thread gets copies of all it needs. Progress and the finish reach the window only
    // through queued calls on its thread.
    m_export = std::jthread([this, pictures, target, options](std::stop_token stop) {
        ExportOutcome outcome;
        QString error;
        try {
            outcome = TimeLapseExporter::write(pictures, target, options, stop, [this](int done, int total) {
                QMetaObject::invokeMethod(
                    this, [this, done, total] { exportProgressed(done, total); }, Qt::QueuedConnection);
            });
        } catch (const std::exception& exception) {
            // A failure is turned into text for the status line rather than ending the thread.
            error = QString::fromUtf8(exception.what());
        }
        // The finish is always posted, also after a cancel or an error, so the controls always
        // come back.
        QMetaObject::invokeMethod(
            this, [this, outcome, error, target] { exportFinished(outcome, error, target); },
            Qt::QueuedConnection);
    });
}

void TimeLapseWindow::exportProgressed(int done, int total)
{
    // The maximum is taken from each report as well.
    m_progress->setMaximum(total);
    m_progress->setValue(done);
}

void TimeLapseWindow::exportFinished(const ExportOutcome& outcome, const QString& error,
                                     const QString& target)
{
    // The thread posted this as its last step, so the join returns promptly.
    m_export.join();
    // An empty jthread is not joinable, which lets Save work again.
    m_export = std::jthread();
    m_exportControls->hide();
    m_save->setEnabled(!m_selection.isEmpty());
    for (const SkippedPicture& picture : outcome.skipped) {
        noteSkipped(picture);
    }
    // An error takes precedence over a cancel, and a cancel over success.
    if (!error.isEmpty()) {
        m_logs.addErrorLine(timeStamp() + error);
        m_status->setLine(error);
    } else if (outcome.cancelled) {
        m_status->setLine(QStringLiteral("Saving cancelled; no file was written."));
    } else {
        m_status->setLine(QStringLiteral("Saved %1 frames to %2").arg(outcome.framesWritten).arg(target));
    }
}

void TimeLapseWindow::closeEvent(QCloseEvent* event)
{
    // Stopping the timer keeps a closed window from stepping through frames.
    setPlaying(false);
    QWidget::closeEvent(event);
}

void TimeLapseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Frames decoded for a smaller area would show blurred; the next requests use the new size.
    if (!m_frames.isEmpty() && m_picture->image().width() < m_picture->width() / 2) {
        m_frames.clear();
        requestFramesAround();
    }
}
