// riridivu - piece-rate and hourly wage program
#include "reportpreview.h"
