#include "FontCatalogue.h"

#include <QFontDatabase>

namespace {

class SystemFontCatalogue final : public FontCatalogue
{
public:
    QStringList families() const override { return QFontDatabase::families(); }
    QStringList styles(const QString &family) const override
    {
        return QFontDatabase::styles(family);
    }
    bool bold(const QString &family, const QString &style) const override
    {
        return QFontDatabase::bold(family, style);
    }
    bool italic(const QString &family, const QString &style) const override
    {
        return QFontDatabase::italic(family, style);
    }
};

} // namespace

const FontCatalogue &FontCatalogue::system()
{
    static const SystemFontCatalogue catalogue;
    return catalogue;
}
