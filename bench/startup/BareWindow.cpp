// The floor of the start-up measurement: a bare 1200 x 700 Qt window with a
// label and a button, so fonts load as they do in the app.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Sensitivity")));
    layout->addWidget(new QPushButton(QStringLiteral("Apply")));
    window.show();
    return app.exec();
}
