#include "dialogs/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>
#include <cmath>

void CenterForm(QWidget* frm)
{
    if (!frm)
        return;
    QScreen* screen = frm->screen() ? frm->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = frm->frameGeometry().size();
    const int dx = area.width() - size.width();
    const int dy = area.height() - size.height();
    frm->move(area.left() + dx / 2, area.top() + dy / 2);
}

qint32 FindInList(const QString& value, const QComboBox& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.itemText(i) == value)
            return i;
    return -1;
}

qint32 FindInList(const QString& value, const QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text() == value)
            return i;
    return -1;
}

QString PlainTextOf(const QPlainTextEdit& box)
{
    QString text = box.document()->toRawText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame marks, which a plain text box never holds
        case 0xFDD1: c = QLatin1Char('\n'); break;
        default: break;
        }
    }
    return text;
}

namespace {

class TabStops : public QObject
{
public:
    explicit TabStops(QPlainTextEdit* box)
        : QObject(box)
    {
        Apply(box);
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            Apply(static_cast<QPlainTextEdit*>(watched));
        return false;
    }

private:
    static void Apply(QPlainTextEdit* box)
    {
        box->setTabStopDistance(8 * QFontMetricsF(box->font()).averageCharWidth());
    }
};

} // namespace

void UseTextBoxTabStops(QPlainTextEdit* box)
{
    new TabStops(box);
}

double TwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int Twips(int twips)
{
    return int(std::lround(twips / TwipsPerPixel()));
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}
