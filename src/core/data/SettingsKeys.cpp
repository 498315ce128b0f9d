/*
 * Checks a stored text against its setting's encoding: Boolean takes only "T" or "F", the numeric
 * kinds need decimal text within the key's Low..High, and Days needs seven 0/1 characters; Text
 * and Picture take anything.
 */
#include "core/data/SettingsKeys.h"

#include <QRegularExpression>

bool SettingAllows(Setting key, const QString& stored) {
    const SettingKey& k = KeyOf(key);
    switch (k.Encoding) {
    case SettingEncoding::Boolean:
        return stored == QLatin1String("T") || stored == QLatin1String("F");
    case SettingEncoding::Number:
    case SettingEncoding::Colour:
    case SettingEncoding::HotKey: {
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
        bool ok = false;
        const qint64 value = stored.toLongLong(&ok);
        // The pattern turns away text that toLongLong accepts but that is not plain decimal, such
        // as a leading "+".
        return ok && decimal.match(stored).hasMatch() && value >= k.Low && value <= k.High;
    }
    case SettingEncoding::Days: {
        static const QRegularExpression days(QStringLiteral("^[01]{7}$"));
        return days.match(stored).hasMatch();
    }
    case SettingEncoding::Text:
    case SettingEncoding::Picture:
        break;
    }
    return true;
}
