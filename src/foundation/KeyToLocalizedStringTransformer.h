#pragma once
#include <QString>
#include <QVariant>

/// A one-way value transformer for interface bindings.
class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }

    /// The transformer registered under `name`, or null.
    static const ValueTransformer *valueTransformerForName(const QString &name);
    /// Registers `transformer` (not owned; it must outlive its use) under `name`.
    static void setValueTransformer(const ValueTransformer *transformer, const QString &name);
};

/// Turns a localisation key into its text from the main string table; anything that is no
/// key gives the empty text. Always answers text. Registered under
/// "KeyToLocalizedStringTransformer" on first use of valueTransformerForName().
class KeyToLocalizedStringTransformer final : public ValueTransformer
{
public:
    static constexpr const char *kName = "KeyToLocalizedStringTransformer";
    QVariant transformedValue(const QVariant &value) const override;
};
