// riridivu - piece-rate and hourly wage program
#include "entrybuffer.h"
