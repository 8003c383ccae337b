#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QTimer;
class QWidget;

// Answers modal dialogs in widget tests. It polls
// QApplication::activeModalWidget() every few milliseconds; each new modal
// widget takes the next queued answer (or the default one when the queue is
// empty; with neither it is left alone). Queue the answers before the code
// that calls exec():
//
//     DialogAnswerer answerer;
//     answerer.clickButton("OK");              // object name or text
//     page.deleteSelected();                   // runs exec()
//     QCOMPARE(answerer.answeredCount(), 1);
//     QVERIFY(answerer.texts().first().contains("Delete"));
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget *dialog)>;

    explicit DialogAnswerer(QObject *parent = nullptr);
    ~DialogAnswerer() override;

    void answerWith(const Handler &handler);
    // Clicks the first child whose object name or text (without '&') is
    // nameOrText: a button through click(), any other widget with a mouse click.
    void clickButton(const QString &nameOrText);
    void done(int result);   // QDialog::done; other widgets are closed
    void accept();
    void reject();
    void setDefaultAnswer(const Handler &handler);

    int answeredCount() const { return m_titles.size(); }
    // Window title and visible label texts of each answered dialog.
    QStringList titles() const { return m_titles; }
    QStringList texts() const { return m_texts; }
    // Answers still queued.
    int pendingCount() const { return m_queue.size(); }

    static QWidget *findChildByNameOrText(QWidget *root, const QString &nameOrText);
    static QString visibleText(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();
    void answer(QWidget *dialog, const Handler &handler);

    QTimer *m_timer;
    QList<Handler> m_queue;
    Handler m_default;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_titles;
    QStringList m_texts;
};
