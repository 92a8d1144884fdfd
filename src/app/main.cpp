// zuridevizav: the configuration app. It takes no options of its own.

#include "ui/app/Application.h"

int main(int argc, char** argv) {
    zv::Application app(argc, argv);
    app.InitInstance();
    return app.ExitInstance();
}
