#!/bin/sh
# Stands in for pkexec when the user dismisses the authentication dialog.
cat >/dev/null
exit 126
