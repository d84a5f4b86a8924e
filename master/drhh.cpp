// riridivu - piece-rate and hourly wage program
#include "drhh.h"
