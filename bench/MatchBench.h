#pragma once

// Reading received messages back into parameters, with few and with many parameters.
void benchParameterMatching();
