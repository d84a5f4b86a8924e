// riridivu - piece-rate and hourly wage program
#include "sgcxtab.h"
