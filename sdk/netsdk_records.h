/*
 * netsdk_records.h - the parameter records of NETSDK_GetParam / NETSDK_SetParam (included by netsdk.h).
 * The caller allocates, zeroes and fills the record named by each ParamCommand.
 */
#ifndef NETSDK_RECORDS_H
#define NETSDK_RECORDS_H

#include <stdint.h>

#endif /* NETSDK_RECORDS_H */
