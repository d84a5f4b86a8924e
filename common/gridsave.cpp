// riridivu - piece-rate and hourly wage program
#include "gridsave.h"
