#pragma once
// How the database engine stores a value: integers, reals, texts and blobs. Shared by the statement's
// binding and the row store's copy of a row.

#include <QMetaType>
#include <QVariant>

// How a value is stored: the engine keeps integers, reals, texts and blobs.
enum class ValueKind { Null, Integer, Real, Text, Blob };
inline ValueKind KindOf(const QVariant& value) {
    if (value.isNull()) return ValueKind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Blob;
    default:
        return ValueKind::Text;
    }
}
