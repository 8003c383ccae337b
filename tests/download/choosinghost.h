#pragma once

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "tests/download/recordinghost.h"

// Answers the quality question as a person would: the first format of the
// wanted kind and extension, with subtitles in the wanted language.
class ChoosingHost : public RecordingHost
{
public:
    int kind = -1;              // any
    QString ext;                // any when empty
    QString subtitleLang;       // no subtitles when empty

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override
    {
        QualityChoice choice = RecordingHost::chooseQuality(title, record, subtitleLangs, autoCaptionLangs);
        for (const DLFormatItem *format : record->m_formats) {
            if ((kind < 0 || format->kind == kind) && (ext.isEmpty() || format->ext == ext)) {
                choice.formatId = format->format_id;
                break;
            }
        }
        choice.subtitle = !subtitleLang.isEmpty();
        choice.subtitleLang = subtitleLang;
        return choice;
    }
};
