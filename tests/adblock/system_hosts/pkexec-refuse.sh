#!/bin/bash
# Stands in for pkexec when the user dismisses the authentication dialog.
set -euo pipefail
cat >/dev/null
exit 126
