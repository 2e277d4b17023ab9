#!/usr/bin/env bash
# The strip the package is made with: also without the compiler's .comment and .note sections,
# as Debian's own packaging tools leave binaries.
exec strip --remove-section=.comment --remove-section=.note "$@"
