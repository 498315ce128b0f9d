/*
 * Holds the program's data module pointer and builds its connection, tables and queries on one
 * shared connection. Nothing is opened at construction.
 */
#include "core/data/uData.h"

TdataMod* dataMod = nullptr;

namespace {
// The password the shipped data.db is encrypted with (nine characters).
constexpr char kBuiltInPassword[] = "kV7#wq2Lp";
} // namespace

// An environment setting wins when it is non-empty; otherwise the built-in password is used.
QByteArray DatabasePassword() {
    const QByteArray fromSetting = qgetenv("KELBO_DB_PASSWORD");
    return fromSetting.isEmpty() ? QByteArray(kBuiltInPassword) : fromSetting;
}

TdataMod::TdataMod()
    : tabFiles(cnData, QStringLiteral("files")), tabConfig(cnData, QStringLiteral("configuration")),
      qryQuery(cnData), qryQuery3(cnData), qryQuery2(cnData),
      tabWebLanguages(cnData, QStringLiteral("web_languages")),
      tabWebThemes(cnData, QStringLiteral("web_themes")) {
    const QString designSql = QStringLiteral("select * from dual");
    qryQuery.SQL = qryQuery2.SQL = qryQuery3.SQL = designSql;
}

// Tables are closed before their connection.
TdataMod::~TdataMod() {
    tabFiles.Close();
    tabConfig.Close();
    tabWebLanguages.Close();
    tabWebThemes.Close();
    cnData.Close();
}
