#include "DlibFaceDetection_p.h"

#include "FaceDetectionModule_p.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms/interpolation.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {

std::atomic_int s_modelDecodes = 0;

/// The model, decoded once per process: decoding it (text to filters) costs far more than
/// copying it.
const dlib::frontal_face_detector &decodedModel()
{
    static const dlib::frontal_face_detector model = [] {
        ++s_modelDecodes;
        return dlib::get_frontal_face_detector();
    }();
    return model;
}

/// dlib's own scan keeps its state in the detector, so each thread scans with a copy of its own.
dlib::frontal_face_detector &detectorForThread()
{
    thread_local std::unique_ptr<dlib::frontal_face_detector> detector;
    if (!detector)
        detector = std::make_unique<dlib::frontal_face_detector>(decodedModel());
    return *detector;
}

using Scanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
using GreyPicture = dlib::array2d<unsigned char>;

/// One step down dlib's pyramid (pyramid_down<6>, its bilinear resize of a grey picture) with
/// dlib's arithmetic to the last bit, so the same faces come out with the same scores. dlib
/// works out each pixel's source columns and weights again on every row and converts each pixel
/// on its own; the columns are the same on every row, so they are worked out once, and eight
/// pixels are converted at a time where the processor has AVX2.
class PyramidStep
{
public:
    void operator()(const GreyPicture &in, GreyPicture &out)
    {
        out.set_size(long((5 * in.nr()) / 6 + 0.5), long((5 * in.nc()) / 6 + 0.5));
        if (out.size() == 0 || in.size() == 0)
            return;
        const long inColumns = in.nc();
        const long inRows = in.nr();
        const double xScale = double(inColumns - 1) / double(std::max<long>(out.nc() - 1, 1));
        const double yScale = double(in.nr() - 1) / double(std::max<long>(out.nr() - 1, 1));
        layOutColumns(inColumns, xScale);
        // Rows copied with room to spare: a pixel's two sources are read four bytes at a time.
        m_top.resize(size_t(inColumns) + 4);
        m_bottom.resize(size_t(inColumns) + 4);
        double y = -yScale;
        for (long r = 0; r < out.nr(); ++r) {
            y += yScale;
            const long top = long(std::floor(y));
            const long bottom = std::min(top + 1, inRows - 1);
            const double tbFrac = y - double(top);
            std::memcpy(m_top.data(), &in[top][0], size_t(inColumns));
            std::memcpy(m_bottom.data(), &in[bottom][0], size_t(inColumns));
            unsigned char *line = &out[r][0];
            long c = blendColumns(line, float(tbFrac), float(1 - tbFrac));
            // dlib's last columns, with its own arithmetic for them.
            double x = -xScale + double(c) * xScale;
            for (; c < out.nc(); ++c) {
                x += xScale;
                const long left = long(std::floor(x));
                const long right = std::min(left + 1, inColumns - 1);
                const float lrFrac = float(x - double(left));
                float tl = 0, tr = 0, bl = 0, br = 0;
                dlib::assign_pixel(tl, in[top][left]);
                dlib::assign_pixel(tr, in[top][right]);
                dlib::assign_pixel(bl, in[bottom][left]);
                dlib::assign_pixel(br, in[bottom][right]);
                const float temp = float((1 - tbFrac) * ((1 - lrFrac) * tl + lrFrac * tr)
                                         + tbFrac * ((1 - lrFrac) * bl + lrFrac * br));
                dlib::assign_pixel(line[c], temp);
            }
        }
    }

private:
    /// The columns dlib blends four at a time: their left source column and weight, from float
    /// positions advanced by a float step as dlib's vector code does.
    void layOutColumns(long inColumns, double xScale)
    {
        m_lefts.clear();
        m_fractions.clear();
        const double x = -4 * xScale;
        float lanes[4] = {float(x), float(x + xScale), float(x + 2 * xScale),
                          float(x + 3 * xScale)};
        const float step = float(4 * xScale);
        for (;;) {
            std::int32_t lefts[4];
            float fractions[4];
            for (int k = 0; k < 4; ++k) {
                lanes[k] += step;
                lefts[k] = std::int32_t(lanes[k]); // truncated, as _mm_cvttps_epi32
                fractions[k] = lanes[k] - float(lefts[k]);
            }
            if (lefts[3] + 1 >= inColumns)
                break;
            m_lefts.insert(m_lefts.end(), lefts, lefts + 4);
            m_fractions.insert(m_fractions.end(), fractions, fractions + 4);
        }
    }

    /// Blends the columns laid out; the first column left to do.
    long blendColumns(unsigned char *line, float tb, float invTb) const
    {
        const long count = long(m_lefts.size());
        long c = 0;
#if defined(__AVX2__)
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 tbs = _mm256_set1_ps(tb);
        const __m256 invTbs = _mm256_set1_ps(invTb);
        const __m256i lowByte = _mm256_set1_epi32(0xff);
        const __m256d half = _mm256_set1_pd(0.5);
        const auto *top = reinterpret_cast<const int *>(m_top.data());
        const auto *bottom = reinterpret_cast<const int *>(m_bottom.data());
        for (; c + 8 <= count; c += 8) {
            const __m256i left =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&m_lefts[size_t(c)]));
            const __m256 lr = _mm256_loadu_ps(&m_fractions[size_t(c)]);
            const __m256 invLr = _mm256_sub_ps(one, lr);
            const __m256i tops = _mm256_i32gather_epi32(top, left, 1);
            const __m256i bottoms = _mm256_i32gather_epi32(bottom, left, 1);
            const __m256 tl = _mm256_cvtepi32_ps(_mm256_and_si256(tops, lowByte));
            const __m256 tr =
                _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(tops, 8), lowByte));
            const __m256 bl = _mm256_cvtepi32_ps(_mm256_and_si256(bottoms, lowByte));
            const __m256 br =
                _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(bottoms, 8), lowByte));
            // tlf*tl + trf*tr + blf*bl + brf*br, in dlib's order.
            const __m256 value = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(invTbs, invLr), tl),
                                            _mm256_mul_ps(_mm256_mul_ps(invTbs, lr), tr)),
                              _mm256_mul_ps(_mm256_mul_ps(tbs, invLr), bl)),
                _mm256_mul_ps(_mm256_mul_ps(tbs, lr), br));
            // static_cast<unsigned char>(value + 0.5), the sum taken in double.
            const __m128i low = _mm256_cvttpd_epi32(
                _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(value)), half));
            const __m128i high = _mm256_cvttpd_epi32(
                _mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(value, 1)), half));
            const __m128i words = _mm_packus_epi32(low, high);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(line + c), _mm_packus_epi16(words, words));
        }
#endif
        for (; c < count; ++c) {
            const std::int32_t left = m_lefts[size_t(c)];
            const float lr = m_fractions[size_t(c)];
            const float invLr = 1 - lr;
            const float value = invTb * invLr * float(m_top[size_t(left)])
                                + invTb * lr * float(m_top[size_t(left) + 1])
                                + tb * invLr * float(m_bottom[size_t(left)])
                                + tb * lr * float(m_bottom[size_t(left) + 1]);
            line[c] = static_cast<unsigned char>(double(value) + 0.5);
        }
        return c;
    }

    std::vector<std::int32_t> m_lefts;
    std::vector<float> m_fractions;
    std::vector<unsigned char> m_top, m_bottom;
};

/// dlib's frontal-face scan (object_detector over scan_fhog_pyramid: the HOG pyramid once, the
/// five detectors over it, then the overlap suppression), with the faster pyramid step and the
/// buffers kept from one picture to the next. Each thread scans with a copy of the model: a scan
/// still running as the process ends must not read the decoded model as it is destroyed.
class FrontalScan
{
public:
    explicit FrontalScan(const dlib::frontal_face_detector &model)
        : m_model(model)
    {
    }

    void operator()(const GreyPicture &picture, std::vector<dlib::rect_detection> &found,
                    double adjustThreshold)
    {
        const Scanner &scanner = m_model.get_scanner();
        const int cellSize = int(scanner.get_cell_size());
        const long height = long(scanner.get_fhog_window_height());
        const long width = long(scanner.get_fhog_window_width());
        const long padding = long(scanner.get_padding());
        const auto &features = scanner.get_feature_extractor();

        // As many levels as dlib makes for the picture.
        dlib::pyramid_down<6> pyramid;
        unsigned long levels = 0;
        dlib::rectangle rect = dlib::get_rect(picture);
        do {
            rect = pyramid.rect_down(rect);
            ++levels;
        } while (rect.width() >= scanner.get_min_pyramid_layer_width()
                 && rect.height() >= scanner.get_min_pyramid_layer_height()
                 && levels < scanner.get_max_pyramid_levels());
        if (m_features.max_size() < levels)
            m_features.set_max_size(levels);
        m_features.set_size(levels);
        features(picture, m_features[0], cellSize, int(height), int(width));
        const GreyPicture *above = &picture;
        for (unsigned long level = 1; level < levels; ++level) {
            GreyPicture &down = m_levels[level % 2];
            m_step(*above, down);
            features(down, m_features[level], cellSize, int(height), int(width));
            above = &down;
        }

        m_all.clear();
        for (unsigned long i = 0; i < m_model.num_detectors(); ++i) {
            const auto &weights = m_model.get_processed_w(i);
            const double threshold = weights.w(scanner.get_num_dimensions());
            dlib::impl::detect_from_fhog_pyramid<dlib::pyramid_down<6>>(
                m_features, features, weights.get_detect_argument(), threshold + adjustThreshold,
                height - 2 * padding, width - 2 * padding, cellSize, height, width, m_hits);
            for (const auto &hit : m_hits) {
                dlib::rect_detection detection;
                detection.detection_confidence = hit.first - threshold;
                detection.weight_index = i;
                detection.rect = hit.second;
                m_all.push_back(detection);
            }
        }
        // dlib's overlap suppression: the surest first, each dropped that overlaps one kept.
        found.clear();
        if (m_model.num_detectors() > 1)
            std::sort(m_all.rbegin(), m_all.rend());
        const dlib::test_box_overlap &overlaps = m_model.get_overlap_tester();
        for (const dlib::rect_detection &detection : m_all) {
            const bool overlapping =
                std::any_of(found.begin(), found.end(), [&](const dlib::rect_detection &kept) {
                    return overlaps(kept.rect, detection.rect);
                });
            if (!overlapping)
                found.push_back(detection);
        }
    }

private:
    const dlib::frontal_face_detector m_model;
    PyramidStep m_step;
    GreyPicture m_levels[2];
    dlib::array<dlib::array<dlib::array2d<float>>> m_features;
    std::vector<std::pair<double, dlib::rectangle>> m_hits;
    std::vector<dlib::rect_detection> m_all;
};

FrontalScan &scanForThread()
{
    thread_local std::unique_ptr<FrontalScan> scan;
    if (!scan)
        scan = std::make_unique<FrontalScan>(decodedModel());
    return *scan;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int folvaraFaceDetectionModelDecodes()
{
    return s_modelDecodes.load();
}

DlibFaceDetection::DlibFaceDetection(int upsampling, double threshold, Scan scan)
    : m_upsampling(std::max(0, upsampling))
    , m_threshold(threshold)
    , m_scan(scan)
{
}

QList<QRect> DlibFaceDetection::detectFaces(const QImage &image) const
{
    QList<QRect> faces;
    for (const ScoredFace &face : detectScoredFaces(image, m_threshold))
        faces.append(face.rect);
    return faces;
}

QList<ScoredFace> DlibFaceDetection::detectScoredFaces(const QImage &image, double threshold) const
{
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QList<ScoredFace> faces;
    try {
        dlib::array2d<unsigned char> pixels(gray.height(), gray.width());
        for (int y = 0; y < gray.height(); ++y)
            std::memcpy(&pixels[y][0], gray.constScanLine(y), size_t(gray.width()));
        double scale = 1.0;
        for (int i = 0; i < m_upsampling; ++i) {
            dlib::pyramid_up(pixels);
            scale *= 2.0;
        }
        std::vector<dlib::rect_detection> found;
        if (m_scan == Scan::Dlib)
            detectorForThread()(pixels, found, threshold);
        else
            scanForThread()(pixels, found, threshold);
        faces.reserve(qsizetype(found.size()));
        for (const dlib::rect_detection &detection : found) {
            const dlib::rectangle &rect = detection.rect;
            // Back to the picture's pixels, kept inside it.
            const QRect face(int(rect.left() / scale), int(rect.top() / scale),
                             int(rect.width() / scale), int(rect.height() / scale));
            faces.append({.rect = face.intersected(gray.rect()),
                          .score = detection.detection_confidence});
        }
    } catch (const std::exception &exception) {
        faceDetectionModuleLog(
            QStringLiteral("Face detection failed: %1").arg(QString::fromUtf8(exception.what())));
        return {};
    }
    return faces;
}
