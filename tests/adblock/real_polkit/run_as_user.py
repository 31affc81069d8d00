#!/usr/bin/env python3
"""Runs merge_cli as user nobody against /etc/hosts, with a real pkttyagent registered for it,
typing the password when it is asked for; or with no agent, from a terminal of its own (as from an
ssh session) where pkexec's own text prompt would be stopped by job control. Prints a JSON line:
merge_cli's exit status (null when it had not ended within the time-out), standard output and
error, what the agent showed, and whether it asked.
  run_as_user.py MERGE_CLI LIST PASSWORD AGENT(yes|terminal) TIMEOUT_SECONDS
"""
import json
import os
import pty
import select
import subprocess
import sys
import termios
import time

merge_cli, hosts_list, password, with_agent, timeout = sys.argv[1:6]
deadline = time.monotonic() + float(timeout)
nobody = 65534


def caller(terminal):
    """The merge as nobody, started only once `go` is written to: its pid is known before."""
    go_read, go_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(go_write)
            if terminal is not None:
                os.setsid()
                os.close(os.open(os.ttyname(terminal), os.O_RDWR))  # the controlling terminal
            out = os.open(os.environ["RESULT_OUT"], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            err = os.open(os.environ["RESULT_ERR"], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.read(go_read, 1)
            os.setgroups([])
            os.setgid(nobody)
            os.setuid(nobody)
            os.dup2(out, 1)
            os.dup2(err, 2)
            os.execv(merge_cli, [merge_cli, hosts_list, "/etc/hosts"])
        finally:
            os._exit(127)
    os.close(go_read)
    return pid, go_write


session_terminal, session_side = pty.openpty() if with_agent == "terminal" else (None, None)
pid, go = caller(session_side)
agent, shown, asked = None, "", False
if with_agent == "yes":
    ready_read, ready_write = os.pipe()
    os.set_inheritable(ready_write, True)
    agent, terminal = pty.fork()
    if agent == 0:
        os.close(ready_read)
        os.execvp("pkttyagent", ["pkttyagent", "--process", str(pid), "--notify-fd", str(ready_write)])
    os.close(ready_write)
    # The agent closes the descriptor once it is registered.
    select.select([ready_read], [], [], max(0, deadline - time.monotonic()))
    os.close(ready_read)
os.write(go, b"x")
os.close(go)
status = None
while status is None and time.monotonic() < deadline:
    done, code = os.waitpid(pid, os.WNOHANG)
    if done:
        status = os.waitstatus_to_exitcode(code)
    elif agent and select.select([terminal], [], [], 0.05)[0]:
        try:
            shown += os.read(terminal, 4096).decode(errors="replace")
        except OSError:
            pass
        if not asked and "Password: " in shown:
            asked = True
            # Typed only once echo is off: turning it off flushes what was typed before.
            while termios.tcgetattr(terminal)[3] & termios.ECHO and time.monotonic() < deadline:
                time.sleep(0.01)
            os.write(terminal, (password + "\n").encode())
    elif not agent:
        time.sleep(0.05)
if status is None:
    # Whatever it started in its session (a stopped pkexec) goes with it.
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                session = int(stat.read().rsplit(")", 1)[1].split()[3])
            if session == pid and int(entry) != pid:
                os.kill(int(entry), 9)
        except (ValueError, OSError):
            pass
    os.kill(pid, 9)
    os.waitpid(pid, 0)
if agent:
    os.kill(agent, 15)
    os.waitpid(agent, 0)
print(json.dumps({"status": status, "stdout": open(os.environ["RESULT_OUT"]).read(),
                  "stderr": open(os.environ["RESULT_ERR"]).read(), "agent": shown,
                  "asked": asked}))
