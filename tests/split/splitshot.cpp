// A small screen tool for the splitter run under Xvfb:
//   splitshot grab FILE.png              saves the whole X screen
//   splitshot dark FILE.png X Y0 Y1      prints the rows between Y0 and Y1 whose
//                                        pixel in column X is dark (frame lines)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <algorithm>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (args.size() == 3 && args[1] == QLatin1String("grab")) {
        const QPixmap shot = app.primaryScreen()->grabWindow(0);
        if (shot.isNull() || !shot.save(args[2])) {
            err << "cannot grab the screen into " << args[2] << Qt::endl;
            return 1;
        }
        return 0;
    }
    if (args.size() == 6 && args[1] == QLatin1String("dark")) {
        const QImage image(args[2]);
        const int x = args[3].toInt();
        const int y0 = std::max(0, args[4].toInt());
        const int y1 = std::min(image.height() - 1, args[5].toInt());
        if (image.isNull() || x < 0 || x >= image.width()) {
            err << "cannot read column " << x << " of " << args[2] << Qt::endl;
            return 1;
        }
        QStringList rows;
        for (int y = y0; y <= y1; ++y)
            if (qGray(image.pixel(x, y)) < 64)
                rows << QString::number(y);
        out << rows.join(QLatin1Char(' ')) << Qt::endl;
        return 0;
    }
    err << "usage: splitshot grab FILE | splitshot dark FILE X Y0 Y1" << Qt::endl;
    return 2;
}
