#ifndef SIMFIXTURE_H
#define SIMFIXTURE_H

// The simulator fixture together with Kestrova's test bed.
#include "simprocess.h"
#include "testbed.h"

#endif
