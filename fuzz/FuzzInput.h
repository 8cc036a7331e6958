#pragma once
// Typed values taken one after the other from a fuzz input, for targets whose input is a few
// choices and numbers rather than a file. Plain C++, the same in the fuzz build and the replay.
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace Fuzz {

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    size_t remainingBytes() const { return m_size; }

    /// A value in [minimum, maximum] from as few bytes of the input's end as the range needs;
    /// `minimum` once the input is used up.
    template<typename T>
    T takeIntegerInRange(T minimum, T maximum)
    {
        static_assert(std::is_integral_v<T>);
        if (minimum >= maximum)
            return minimum;
        const uint64_t range = uint64_t(maximum) - uint64_t(minimum);
        uint64_t value = 0;
        size_t bits = 0;
        while (bits < sizeof(T) * 8 && (range >> bits) > 0 && m_size > 0) {
            value = (value << 8) | m_data[--m_size];
            bits += 8;
        }
        if (range != std::numeric_limits<uint64_t>::max())
            value %= range + 1;
        return T(uint64_t(minimum) + value);
    }

    template<typename T>
    T takeInteger()
    {
        return takeIntegerInRange<T>(std::numeric_limits<T>::lowest(),
                                     std::numeric_limits<T>::max());
    }

    bool takeBool() { return (takeIntegerInRange<uint8_t>(0, 255) & 1) != 0; }

    /// Any double, not-a-number and infinities included: the bits of the next eight bytes
    /// (zeros past the end).
    double takeDouble()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8 && m_size > 0; ++i)
            bits = (bits << 8) | m_data[--m_size];
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    /// Bytes from the front up to a backslash that is not doubled, at most `maxLength`; a
    /// doubled backslash stands for one.
    std::string takeText(size_t maxLength)
    {
        std::string text;
        while (text.size() < maxLength && m_size > 0) {
            const char next = char(*m_data);
            ++m_data;
            --m_size;
            if (next == '\\' && m_size > 0) {
                const char escaped = char(*m_data);
                ++m_data;
                --m_size;
                if (escaped != '\\')
                    break;
            }
            text.push_back(next);
        }
        return text;
    }

    /// Whatever is left, from the front.
    QByteArray takeRest()
    {
        const QByteArray rest(reinterpret_cast<const char *>(m_data), qsizetype(m_size));
        m_data += m_size;
        m_size = 0;
        return rest;
    }

private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
};

} // namespace Fuzz
