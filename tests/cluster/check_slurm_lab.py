#!/usr/bin/env python3
"""The level lab on a real one-node Slurm cluster.

Starts munged (a key of its own, its own socket) and slurmctld and slurmd (their own ports,
from a slurm.conf written here) in a temporary folder, submits a small lab as a job array of
4 shards and its merge with tools/levels/cluster/submit-lab.sh, and compares the merged table
and plot with a single run of the same lab on this machine, byte for byte. Every daemon is
stopped at the end, whatever happens; every step has a time limit, and so does the whole.

usage: check_slurm_lab.py LEVELS_BIN SOURCE_DIR
Exit 0 pass, 1 fail, 77 skipped (only when not root: the daemons need it).
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

DEADLINE = time.monotonic() + 200  # the whole test; CTest's own limit is above it
LAB = ["--levels", "2,9,31,55", "--players", "greedy=60,random=20", "--moves-runs", "20"]


def say(*a):
    print("slurm-lab:", *a, flush=True)


def left(cap):
    return max(1.0, min(cap, DEADLINE - time.monotonic()))


def free_ports(n):
    socks, ports = [], []
    for _ in range(n):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        socks.append(s)
        ports.append(s.getsockname()[1])
    for s in socks:
        s.close()
    return ports


def run(cmd, env, cap=60, check=True):
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=left(cap))
    if check and r.returncode != 0:
        raise RuntimeError("%s exited %d: %s%s" % (" ".join(cmd), r.returncode, r.stdout, r.stderr))
    return r


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    levels_bin, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.geteuid() != 0:
        say("SKIPPED: munged, slurmctld and slurmd are started as root here; run ./test as root")
        return 77
    need = ["munged", "slurmctld", "slurmd", "sbatch", "sinfo", "scontrol"]
    missing = [n for n in need if not shutil.which(n)]
    if missing:
        say("FAIL: missing %s (scripts/bootstrap installs slurm-wlm and munge)" % ", ".join(missing))
        return 1
    # A test runner that gives up on us sends SIGTERM: the daemons are stopped all the same.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    tmp = tempfile.mkdtemp(prefix="zm-slurm-")
    os.chmod(tmp, 0o700)
    daemons = []
    env = dict(os.environ)
    try:
        return check(levels_bin, source, tmp, daemons, env)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        say("FAIL:", e)
        for name in ("munged.log", "slurmctld.log", "slurmd.log", "parts/shard-1.log", "parts/merge.log"):
            p = os.path.join(tmp, name)
            if os.path.exists(p):
                with open(p, errors="replace") as f:
                    tail = f.read()[-1500:]
                say("---", name, "---\n" + tail)
        return 1
    finally:
        stop(daemons)
        shutil.rmtree(tmp, ignore_errors=True)


def start(daemons, name, cmd, env):
    # Each in a process group of its own, so that stopping it stops what it started.
    p = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    daemons.append((name, p))
    return p


def stop(daemons):
    for name, p in reversed(daemons):
        if p.poll() is None:
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    end = time.monotonic() + 10
    for name, p in reversed(daemons):
        try:
            p.wait(timeout=max(0.1, end - time.monotonic()))
        except subprocess.TimeoutExpired:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait(timeout=5)


def wait_for(what, test, cap):
    end = time.monotonic() + left(cap)
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def check(levels_bin, source, tmp, daemons, env):
    started = time.monotonic()
    # munge: a key of its own and a socket in the folder.
    key = os.path.join(tmp, "munge.key")
    with open(key, "wb") as f:
        f.write(os.urandom(1024))
    os.chmod(key, 0o400)
    sock = os.path.join(tmp, "munge.socket")
    start(daemons, "munged", ["munged", "--foreground", "--force", "--key-file=" + key, "--socket=" + sock,
                              "--pid-file=" + os.path.join(tmp, "munged.pid"),
                              "--log-file=" + os.path.join(tmp, "munged.log"),
                              "--seed-file=" + os.path.join(tmp, "munge.seed"), "--num-threads=2"], env)
    wait_for("munged's socket", lambda: os.path.exists(sock), 15)

    node = socket.gethostname().split(".")[0]
    ctld_port, d_port = free_ports(2)
    for d in ("state", "spool", "parts"):
        os.makedirs(os.path.join(tmp, d))
    conf = os.path.join(tmp, "slurm.conf")
    with open(conf, "w") as f:
        f.write("\n".join([
            "ClusterName=zmlab",
            "SlurmctldHost=%s(127.0.0.1)" % node,
            "SlurmctldPort=%d" % ctld_port,
            "SlurmdPort=%d" % d_port,
            "AuthType=auth/munge",
            "CredType=cred/munge",
            "AuthInfo=socket=%s" % sock,
            "SlurmUser=root",
            "SlurmdUser=root",
            "StateSaveLocation=%s/state" % tmp,
            "SlurmdSpoolDir=%s/spool" % tmp,
            "SlurmctldPidFile=%s/slurmctld.pid" % tmp,
            "SlurmdPidFile=%s/slurmd.pid" % tmp,
            "SlurmctldLogFile=%s/slurmctld.log" % tmp,
            "SlurmdLogFile=%s/slurmd.log" % tmp,
            "ProctrackType=proctrack/linuxproc",
            "TaskPlugin=task/none",
            "MpiDefault=none",
            "SwitchType=switch/none",
            "JobAcctGatherType=jobacct_gather/none",
            "AccountingStorageType=accounting_storage/none",
            "SchedulerType=sched/builtin",
            "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_CPU",
            "ReturnToService=2",
            "SlurmdParameters=config_overrides",
            "MinJobAge=600",
            "NodeName=%s NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN" % node,
            "PartitionName=lab Nodes=%s Default=YES MaxTime=10 State=UP" % node,
            "",
        ]))
    env["SLURM_CONF"] = conf
    start(daemons, "slurmctld", ["slurmctld", "-D", "-i", "-f", conf], env)
    start(daemons, "slurmd", ["slurmd", "-D", "-f", conf, "-N", node], env)

    def idle():
        r = run(["sinfo", "-h", "-N", "-o", "%t"], env, cap=10, check=False)
        return r.returncode == 0 and r.stdout.strip() in ("idle", "mix", "alloc")

    wait_for("the node to be idle", idle, 40)
    say("cluster up in %.1f s (ports %d, %d)" % (time.monotonic() - started, ctld_port, d_port))

    # The lab on the cluster: 4 shards and the merge, through the shipped script.
    parts = os.path.join(tmp, "parts")
    table, plot = os.path.join(tmp, "cluster.md"), os.path.join(tmp, "cluster.png")
    submit = os.path.join(source, "tools/levels/cluster/submit-lab.sh")
    t0 = time.monotonic()
    r = run([submit, "--tasks", "4", "--cpus", "1", "--wait", levels_bin, parts, table, plot] + LAB, env, cap=150,
            check=False)
    if r.returncode != 0:
        raise RuntimeError("submit-lab.sh exited %d: %s%s" % (r.returncode, r.stdout, r.stderr))
    say(r.stdout.strip(), "- done in %.1f s" % (time.monotonic() - t0))
    for k in range(1, 5):
        if not os.path.exists(os.path.join(parts, "part-%d.lab" % k)):
            raise RuntimeError("no part-%d.lab" % k)

    # The same lab on this machine alone.
    one_table, one_plot = os.path.join(tmp, "one.md"), os.path.join(tmp, "one.png")
    run([levels_bin, "lab"] + LAB + ["--jobs", "2", "--brief", "--out", one_table, "--plot", one_plot], env,
        cap=60)
    for a, b in ((table, one_table), (plot, one_plot)):
        with open(a, "rb") as x, open(b, "rb") as y:
            if x.read() != y.read():
                raise RuntimeError("%s differs from the single run's %s" % (a, b))
    say("PASS: 4 array tasks merged give the single run's table and plot byte for byte (%.1f s)"
        % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
