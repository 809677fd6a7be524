#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("VELMO 1.0.65\n");
            return 0;
        }
    QApplication app(argc, argv);
    return 0;
}
