#pragma once

#include <QStringList>

class DialogAnswerer;
class QTreeWidget;

// Drives the tool pages the way a user does: the page laid out as the toolkit
// page shows it, and the next file dialog opening folder and choosing the
// named files in it; reads the rows' words.
class ToolPageDriver
{
public:
    // Lays the page out and skins it as the toolkit page does before showing it.
    template <typename Page>
    static void prepare(Page &page)
    {
        page.resize(1000, 600);
        page.updateLayout();
        page.initOptionButtons();
        page.updateStyle();
        page.resetPage();
    }
    static void chooseInNextFileDialog(DialogAnswerer &answerer, const QString &folder, const QStringList &names);
    // The word in each row's state column.
    static QStringList rowWords(const QTreeWidget *list);
};
