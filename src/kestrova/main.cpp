/*
 * Starts run_tray_program with a factory that builds the kestrova window from the arguments.
 */
#include "kestrova.h"

#include "programentry.h"

int main(int argc, char **argv)
{
    return run_tray_program(argc, argv, QStringLiteral("Kestrova"), [](const QStringList &args) {
        return std::make_unique<kestrova>(args, nullptr);
    });
}
