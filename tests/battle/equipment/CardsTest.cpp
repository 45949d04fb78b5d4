#include "EquipmentTestSupport.h"
