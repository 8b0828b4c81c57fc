/*
 * Runs Pelzano as a tray program, building its window from the arguments.
 */
#include "pelzano.h"

#include "programentry.h"

int main(int argc, char **argv)
{
    return run_tray_program(argc, argv, QStringLiteral("Pelzano"), [](const QStringList &args) {
        return std::make_unique<pelzano>(args, nullptr);
    });
}
