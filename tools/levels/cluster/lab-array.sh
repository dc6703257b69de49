#!/usr/bin/env bash
# One task of the level lab's Slurm job array: shard K of N of the lab, written as a part.
#
#   sbatch --array=1-N [--cpus-per-task=C] lab-array.sh LEVELS_BIN PARTS_DIR LAB_ARGS...
#
# Task K of the array (counted from the array's first index) runs
#   LEVELS_BIN lab LAB_ARGS... --shard K/N --jobs C --out PARTS_DIR/part-K.lab
# on C workers of its node. LAB_ARGS are the lab's arguments without --out, --plot, --jobs
# and --shard; every task must see the same program, level file and arguments (a shared
# folder), and `lab merge PARTS_DIR/part-*.lab --out FILE --plot FILE` joins the parts
# (submit-lab.sh submits both).
#SBATCH --job-name=zm-lab
#SBATCH --ntasks=1
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=1-N lab-array.sh LEVELS_BIN PARTS_DIR LAB_ARGS..." >&2
  exit 2
fi
bin=$1
parts=$2
shift 2
: "${SLURM_ARRAY_TASK_ID:?lab-array.sh runs as a task of a Slurm job array (sbatch --array=1-N)}"
: "${SLURM_ARRAY_TASK_COUNT:?lab-array.sh runs as a task of a Slurm job array (sbatch --array=1-N)}"
first=${SLURM_ARRAY_TASK_MIN:-1}
k=$((SLURM_ARRAY_TASK_ID - first + 1))
n=$SLURM_ARRAY_TASK_COUNT
jobs=${SLURM_CPUS_PER_TASK:-1}
mkdir -p "$parts"
exec "$bin" lab "$@" --shard "$k/$n" --jobs "$jobs" --out "$parts/part-$k.lab"
