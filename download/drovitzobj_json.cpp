/*
 * Builds the item's info records from the tools' output: loadInfoJson reads the .json files of a
 * folder, parseYougetStreams takes one record from you-get's text, and releaseInfoRecords frees
 * the previous set first. m_infoJson is the first record and, for a multi-part link, is also one
 * of m_partRecords.
 */
#include "download/drovitzobj.h"

#include "download/dljsondata.h"
#include "download/formatfallback.h"
#include "download/infofolderparser.h"
#include "download/yougetstreamsparser.h"

#include <QDir>
#include <QFileInfo>

#include <cjson/cJSON.h>

void DrovitzObj::releaseInfoRecords()
{
    // m_infoJson may sit in the list too; skipping it here and deleting it below frees it once.
    for (DLJsonData *record : qAsConst(m_partRecords)) {
        if (record != m_infoJson)
            delete record;
    }
    m_partRecords.clear();
    delete m_infoJson;
    m_infoJson = nullptr;
}

void DrovitzObj::loadInfoJson(const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                           QDir::Size | QDir::Reversed);
    releaseInfoRecords();
    if (files.isEmpty())
        qDebug("error.........");
    const bool multiPart = InfoFolderParser::isMultiPart(m_url);
    QList<InfoFile> infoFiles;
    for (const QFileInfo &file : files) {
        if (file.suffix() != "json")
            continue;
        infoFiles.append({file.absoluteFilePath(), DLJsonData::readInfoFile(file.absoluteFilePath())});
        // For a single-part link only the first .json file in the size order is read.
        if (!multiPart)
            break;
    }
    InfoFolderReading reading = InfoFolderParser::read(infoFiles, m_url);
    for (auto &record : reading.records) {
        DLJsonData *kept = record.release();
        if (!m_infoJson)
            m_infoJson = kept;
        if (multiPart)
            m_partRecords.append(kept);
    }
    // A redirect replaces the link and returns before the part count is set; the records already
    // read are kept.
    if (!reading.redirectUrl.isEmpty()) {
        m_url = reading.redirectUrl;
        return;
    }
    if (!files.isEmpty() && !m_infoJson)
        qDebug("error.........");
    // Part index and count change only when there is more than one record.
    if (m_partRecords.size() > 1) {
        m_partIndex = 0;
        m_partCount = m_partRecords.size();
    }
}

// yt-dlp writes a list's own record ("_type": "playlist") beside its entries'.
bool DrovitzObj::infoFolderHoldsList() const
{
    const QFileInfoList files = QDir(m_itemFolder).entryInfoList({"*.json"}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        QFile json(file.absoluteFilePath());
        if (!json.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = json.readAll();
        // The tree is deleted before the result is used, for every file read.
        cJSON *root = cJSON_ParseWithLength(bytes.constData(), size_t(bytes.size()));
        const bool isList =
            DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(root, "_type")) == QLatin1String("playlist");
        cJSON_Delete(root);
        if (isList)
            return true;
    }
    return false;
}

void DrovitzObj::parseYougetStreams(const QString &text)
{
    std::unique_ptr<DLJsonData> record = YougetStreamsParser::read(text, m_url);
    // Without a parsed record, the earlier records stay.
    if (!record)
        return;
    releaseInfoRecords();
    m_infoJson = record.release();
}

QString DrovitzObj::chooseFallbackFormat(DLJsonData *djson, const QString &failedId)
{
    return FormatFallback::choose(djson, failedId);
}
