#include "KeyToLocalizedStringTransformer.h"

#include "LocalizedStrings.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TransformerRegistry
{
    QMutex mutex;
    QHash<QString, const ValueTransformer *> transformers;
};

TransformerRegistry &transformerRegistry()
{
    static TransformerRegistry instance;
    static const KeyToLocalizedStringTransformer keyTransformer;
    static const bool registered = [] {
        instance.transformers.insert(QString::fromLatin1(KeyToLocalizedStringTransformer::kName),
                                     &keyTransformer);
        return true;
    }();
    Q_UNUSED(registered);
    return instance;
}

} // namespace

const ValueTransformer *ValueTransformer::valueTransformerForName(const QString &name)
{
    TransformerRegistry &r = transformerRegistry();
    QMutexLocker lock(&r.mutex);
    return r.transformers.value(name);
}

void ValueTransformer::setValueTransformer(const ValueTransformer *transformer, const QString &name)
{
    TransformerRegistry &r = transformerRegistry();
    QMutexLocker lock(&r.mutex);
    if (transformer)
        r.transformers.insert(name, transformer);
    else
        r.transformers.remove(name);
}

QVariant KeyToLocalizedStringTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return QString(QLatin1String(""));
    const QString key = value.toString();
    if (key.isEmpty())
        return QString(QLatin1String(""));
    return LocalizedStrings::text(key);
}
