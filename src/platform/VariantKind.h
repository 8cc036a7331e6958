#pragma once
#include <QMetaType>
#include <QVariant>

/// The kinds of plain value the program stores (property lists, keyed archives, JSON, SQLite
/// bindings), so that every writer sorts a QVariant's type the same way.
enum class VariantKind {
    Invalid,
    Boolean,
    /// int, long, long long, short, char, signed char
    SignedInteger,
    /// unsigned int, unsigned long, unsigned long long, unsigned short, unsigned char
    UnsignedInteger,
    /// double, float
    Real,
    Text,
    TextList,
    Bytes,
    /// QDateTime and QDate
    Date,
    List,
    Map,
    Hash,
    Null,
    Other,
};

inline VariantKind variantKind(const QVariant &value)
{
    if (!value.isValid())
        return VariantKind::Invalid;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return VariantKind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return VariantKind::SignedInteger;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return VariantKind::UnsignedInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return VariantKind::Real;
    case QMetaType::QString:
        return VariantKind::Text;
    case QMetaType::QStringList:
        return VariantKind::TextList;
    case QMetaType::QByteArray:
        return VariantKind::Bytes;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return VariantKind::Date;
    case QMetaType::QVariantList:
        return VariantKind::List;
    case QMetaType::QVariantMap:
        return VariantKind::Map;
    case QMetaType::QVariantHash:
        return VariantKind::Hash;
    case QMetaType::Nullptr:
        return VariantKind::Null;
    default:
        return VariantKind::Other;
    }
}

inline bool isIntegerKind(VariantKind kind)
{
    return kind == VariantKind::SignedInteger || kind == VariantKind::UnsignedInteger;
}
