// The animated grid against Qt's QListView in icon mode over the same thumbnails, offscreen:
// building the view, painting one page into a QImage, 200 scroll steps of one row painted each,
// and the cell views and resident memory left after scrolling through 5,000 and 50,000 items.
// The first page is timed apart from a page painted again (fonts, first pixmaps).
// Each measurement runs in a process of its own, so resident sizes do not mix.
//
//   folvara_bench_collection                        all four runs and the comparison
//   folvara_bench_collection --run grid|list N      one run, printed as one line of numbers
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/collection/AnimatedTableViewDataSource.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Measures a custom thumbnail grid and a QListView with the same steps and compares the figures.
// Started plainly, main runs its own executable once per view and item count, reads back one line
// of seven numbers from each run and prints a table with ratios. Started with --run, it fills the
// thumbnail pool, then runGrid or runList builds its view and passes it to the shared
// measureFrames and scrollThrough. The pool has to exist before a view is built, otherwise its
// cost would end up in the build time and the memory growth.
constexpr QSize kViewSize(1280, 800);
constexpr QSize kThumbnailSize(160, 120);
constexpr int kScrollSteps = 200;
constexpr int kThumbnailPool = 256;

// The second field of statm is the number of resident pages. With 4096-byte pages, 25,600 of them
// make 100 MB. If the file cannot be read the result is 0.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Decoded thumbnails as the shared loader hands them over: distinct pictures with detail (a
// gradient under a few hundred soft shapes and grain), which the items share round-robin.
const std::vector<QPixmap> &thumbnails()
{
    // Built on the first call and kept until the process ends.
    static const std::vector<QPixmap> pool = [] {
        std::vector<QPixmap> made;
        // A fixed seed gives the grid and list processes identical pictures.
        QRandomGenerator random(20240601);
        for (int i = 0; i < kThumbnailPool; ++i) {
            QImage image(kThumbnailSize, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QLinearGradient gradient(0, 0, kThumbnailSize.width(), kThumbnailSize.height());
            // Steps the hue so that neighbouring pictures differ: picture 10 starts at 370 % 360 =
            // 10 and ends at 460 % 360 = 100.
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 90) % 360, 200, 120));
            painter.fillRect(image.rect(), gradient);
            for (int shape = 0; shape < 300; ++shape) {
                QColor color = QColor::fromHsv(random.bounded(360), random.bounded(256),
                                               random.bounded(256));
                color.setAlpha(40 + random.bounded(120));
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawEllipse(QPointF(random.bounded(kThumbnailSize.width()),
                                            random.bounded(kThumbnailSize.height())),
                                    1.0 + random.bounded(14), 1.0 + random.bounded(10));
            }
            // The painter must be finished with the image before its pixels are changed directly.
            painter.end();
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Grain runs from -12 to 12. The sums are clamped because a channel outside 0
                    // to 255 would wrap around to a wrong colour.
                    const int grain = random.bounded(25) - 12;
                    const QRgb p = line[x];
                    line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255),
                                   std::clamp(qGreen(p) + grain, 0, 255),
                                   std::clamp(qBlue(p) + grain, 0, 255));
                }
            }
            made.push_back(QPixmap::fromImage(image));
        }
        return made;
    }();
    return pool;
}

class ThumbnailCell : public AnimatedTableViewCell
{
public:
    ThumbnailCell() : AnimatedTableViewCell(QStringLiteral("cell")) {}
    void setItem(qint64 item)
    {
        m_item = item;
        // A reused cell usually has the same size as before, so without dropping the old picture
        // paintEvent would see a matching size and draw the previous item.
        m_scaled = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawCellBackground(painter);
        const QRect inner = rect().adjusted(4, 4, -4, -4);
        // The cell keeps what it drew at its size.
        if (m_scaled.size() != inner.size())
            m_scaled = thumbnails()[size_t(m_item % kThumbnailPool)].scaled(inner.size());
        painter.drawPixmap(inner.topLeft(), m_scaled);
    }

private:
    qint64 m_item = 0;
    QPixmap m_scaled;
};

class GridSource : public AnimatedTableViewDataSource
{
public:
    explicit GridSource(qint64 count) : m_count(count) {}
    qint64 numberOfCellsInTableView(AnimatedTableView *) override { return m_count; }
    AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *table, qint64 index) override
    {
        // Asks the table for a cell that is free again and makes a new one only if there is none
        // of this type. The identifier must equal the one given in the ThumbnailCell constructor
        // for reuse to work.
        auto *cell = dynamic_cast<ThumbnailCell *>(
            table->dequeueReusableCellWithIdentifier(QStringLiteral("cell")));
        if (!cell)
            cell = new ThumbnailCell;
        cell->setItem(index);
        return cell;
    }
    QSizeF sizeForCellsInTableView(AnimatedTableView *) override { return kThumbnailSize; }
    std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *) override
    {
        return EdgeInsets{4, 4, 4, 4};
    }
    std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *) override
    {
        return EdgeInsets{6, 6, 6, 6};
    }

private:
    qint64 m_count;
};

class ThumbnailModel : public QAbstractListModel
{
public:
    explicit ThumbnailModel(int count) : m_count(count) {}
    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The pixmap is shared with the pool and not copied, so the model adds no picture memory
        // per item.
        if (role == Qt::DecorationRole)
            return thumbnails()[size_t(index.row() % kThumbnailPool)];
        if (role == Qt::DisplayRole)
            return index.row();
        return {};
    }

private:
    int m_count;
};

struct Result
{
    double buildMs = 0;
    double firstPageMs = 0;
    double pageMs = 0;
    double medianFrameMs = 0;
    double p95FrameMs = 0;
    qint64 liveViews = 0;
    double residentGrowthMb = 0;
};

// Times two paints of the unchanged view, then the scroll steps. Both views go through this
// function, so a frame means the same for each: the step, the events it causes and a full paint
// into the image.
template <typename StepFunction>
void measureFrames(QWidget *view, StepFunction step, Result &result)
{
    QImage page(kViewSize, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    clock.start();
    view->render(&page);
    result.firstPageMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    view->render(&page);
    result.pageMs = double(clock.nsecsElapsed()) / 1e6;
    std::vector<double> frames;
    frames.reserve(kScrollSteps);
    for (int i = 0; i < kScrollSteps; ++i) {
        clock.restart();
        step();
        // Lets work that the view has queued in response to scrolling run before the paint, and
        // counts it in the frame.
        QCoreApplication::processEvents();
        view->render(&page);
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    // With 200 sorted frames these are entries 100 and 190.
    result.medianFrameMs = frames[frames.size() / 2];
    result.p95FrameMs = frames[frames.size() * 95 / 100];
}

void scrollThrough(QScrollBar *bar)
{
    // A page step of 0 would keep the loop from advancing.
    const int pageStep = std::max(1, bar->pageStep());
    for (int value = bar->value(); value < bar->maximum(); value += pageStep) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    // Steps need not land on the end: with a page of 800 and a maximum of 2000 the loop stops
    // after 1600, and this line covers the rest.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
}

Result runGrid(qint64 count)
{
    Result result;
    // Read before the view exists but after main has filled the pool, so the growth covers the
    // view and what it keeps, not the shared pictures.
    const double residentBefore = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    AnimatedTableScrollView scrollView;
    scrollView.resize(kViewSize);
    scrollView.customInit();
    scrollView.setAllowHorizontalScroll(false);
    scrollView.setAllowVerticalScroll(true);
    auto *table = new AnimatedTableView;
    scrollView.setWidget(table);
    table->customInit();
    table->setCellsLayoutType(AnimatedTableLayout::Grid);
    GridSource source(count);
    table->setDataSource(&source);
    table->reloadDataAnimated(false);
    result.buildMs = double(clock.nsecsElapsed()) / 1e6;

    QScrollBar *bar = scrollView.verticalScrollBar();
    const int row = int(table->totalCellHeight());
    // Scrolls by the table's own row height. The scroll bar limits the value to its range, so
    // steps past the end would repaint the last page.
    measureFrames(&scrollView, [bar, row] { bar->setValue(bar->value() + row); }, result);
    scrollThrough(bar);
    // Counts the cells that are direct children of the table, visible or not. The number should
    // depend on the size of the view and not on the number of items.
    result.liveViews = table->findChildren<AnimatedTableViewCell *>(Qt::FindDirectChildrenOnly).size();
    result.residentGrowthMb = residentMegabytes() - residentBefore;
    return result;
}

Result runList(qint64 count)
{
    Result result;
    const double residentBefore = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    QListView view;
    view.resize(kViewSize);
    view.setViewMode(QListView::IconMode);
    view.setUniformItemSizes(true);
    view.setIconSize(kThumbnailSize);
    // Gives cells of 172 x 148. The 12 equals the 6 + 6 side insets of the grid, and the extra
    // height leaves room for the row number drawn below the picture.
    view.setGridSize(kThumbnailSize + QSize(12, 28));
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    ThumbnailModel model{int(count)};
    view.setModel(&model);
    // QListView otherwise puts its layout off until later; forcing it here puts that work into the
    // build time.
    view.doItemsLayout();
    QCoreApplication::processEvents();
    result.buildMs = double(clock.nsecsElapsed()) / 1e6;

    QScrollBar *bar = view.verticalScrollBar();
    const int row = view.gridSize().height();
    measureFrames(&view, [bar, row] { bar->setValue(bar->value() + row); }, result);
    scrollThrough(bar);
    // QListView paints items through one delegate: it keeps no view per item.
    result.liveViews = 0;
    result.residentGrowthMb = residentMegabytes() - residentBefore;
    return result;
}

// The order of the seven numbers is a contract with readLine and has to be changed in both places
// together.
void printLine(const Result &r)
{
    std::printf("%.3f %.3f %.3f %.3f %.3f %lld %.2f\n", r.buildMs, r.firstPageMs, r.pageMs,
                r.medianFrameMs, r.p95FrameMs, static_cast<long long>(r.liveViews),
                r.residentGrowthMb);
}

// Runs this program again for a single measurement and waits up to ten minutes for it. Only the
// last line of output is parsed, so earlier messages do no harm. A timeout, a non-zero exit code
// or fewer than seven numbers count as a failure.
bool readLine(const QString &executable, const QString &kind, qint64 count, Result &result)
{
    QProcess process;
    process.start(executable, {QStringLiteral("--run"), kind, QString::number(count)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return false;
    long long views = 0;
    const QByteArray line = process.readAllStandardOutput().trimmed().split('\n').last();
    return std::sscanf(line.constData(), "%lf %lf %lf %lf %lf %lld %lf", &result.buildMs,
                       &result.firstPageMs, &result.pageMs, &result.medianFrameMs,
                       &result.p95FrameMs, &views, &result.residentGrowthMb) == 7
           && ((result.liveViews = views), true);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is created, which picks its platform then. A value set by
    // the caller wins, and the child processes inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--run")) {
        const qint64 count = arguments.at(3).toLongLong();
        // The pictures are decoded before the view comes (the shared loader's work).
        thumbnails();
        // Any kind other than "grid" runs the list.
        printLine(arguments.at(2) == QLatin1String("grid") ? runGrid(count) : runList(count));
        return 0;
    }

    const QString executable = application.applicationFilePath();
    std::printf("Grid of thumbnails (%dx%d cells) in a %dx%d view, offscreen; %d one-row steps.\n",
                kThumbnailSize.width(), kThumbnailSize.height(), kViewSize.width(),
                kViewSize.height(), kScrollSteps);
    std::printf("%-22s %7s %9s %10s %9s %9s %8s %10s %8s\n", "view", "items", "build ms",
                "1st page", "page ms", "median ms", "p95 ms", "live views", "RSS +MB");
    Result grid[2];
    Result list[2];
    const qint64 counts[2] = {5000, 50000};
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        // The call comes before "&& ok", so one failed run does not keep the others from being
        // measured and printed. The runs follow one another and do not compete for the processor.
        ok = readLine(executable, QStringLiteral("grid"), counts[i], grid[i]) && ok;
        ok = readLine(executable, QStringLiteral("list"), counts[i], list[i]) && ok;
        for (const auto &[name, r] : {std::pair<const char *, const Result &>{"AnimatedTableView", grid[i]},
                                      {"QListView (anchor)", list[i]}})
            std::printf("%-22s %7lld %9.2f %10.2f %9.2f %9.3f %8.3f %10lld %8.2f\n", name,
                        static_cast<long long>(counts[i]), r.buildMs, r.firstPageMs, r.pageMs,
                        r.medianFrameMs, r.p95FrameMs, static_cast<long long>(r.liveViews),
                        r.residentGrowthMb);
    }
    // Stops before the ratios, because a failed run can leave zeros to divide by.
    if (!ok) {
        std::printf("a run failed\n");
        return 1;
    }
    // Values below 1 mean that the grid is faster than QListView.
    for (int i = 0; i < 2; ++i)
        std::printf("ratio at %lld items (ours / anchor): build %.2f, page %.2f, median frame %.2f\n",
                    static_cast<long long>(counts[i]), grid[i].buildMs / list[i].buildMs,
                    grid[i].pageMs / list[i].pageMs, grid[i].medianFrameMs / list[i].medianFrameMs);
    // Memory for one stored point per additional item, as a yardstick for the growth: 45,000
    // points of 16 bytes are about 0.69 MB.
    const double originListMb = double(counts[1] - counts[0]) * sizeof(QPointF) / (1024.0 * 1024.0);
    // The goals stand beside the measured values for the reader to judge; missing one does not
    // change the exit code.
    std::printf("goals: build %.2f ms (< 50), median frame %.3f ms (< 8), live views %lld and %lld "
                "(equal), resident growth 5,000 -> 50,000: %.2f MB (origin list %.2f MB)\n",
                grid[0].buildMs, grid[0].medianFrameMs, static_cast<long long>(grid[0].liveViews),
                static_cast<long long>(grid[1].liveViews),
                grid[1].residentGrowthMb - grid[0].residentGrowthMb, originListMb);
    return 0;
}
