#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Brings a finished file from the download cache into the save folder. On
// one file system this is a rename; across file systems the copy runs on a
// thread of its own, under a temporary name (StagedCopy), and is renamed
// once whole. The name is asked for only when the file can take it, and
// asked again when another file took it meanwhile. The source is left for
// the owner to remove once it has recorded the result.
class SaveFolderMove : public QObject
{
    Q_OBJECT

public:
    using TargetChooser = std::function<QString()>;

    explicit SaveFolderMove(QObject *parent = nullptr);
    // Cancels a running copy.
    ~SaveFolderMove() override;

    // finished() may come before start() returns.
    void start(const QString &source, const QString &folder, const TargetChooser &chooseTarget);
    // Comes back at once: a running copy stops and removes its temporary on
    // its own thread, one that has ended leaves nothing; finished() does not come.
    void cancel();
    bool isCopying() const;

    // Removes the temporaries of copies into folder that a kill cut short.
    static void removeLeftoverCopies(const QString &folder);

signals:
    // target is empty when the move failed; error is then its errno.
    void finished(const QString &target, int error);

private:
    class Copy;

    void copyEnded(const std::shared_ptr<Copy> &copy);
    // Renames from to the name the chooser gives, asking again while another
    // file takes it first; empty, with error set, when that fails.
    QString renameToChosenName(const QString &from, int *error) const;
    void publish(const QString &staged);

    std::shared_ptr<Copy> m_copy;
    TargetChooser m_chooseTarget;
};
