# Sourced by the benchmark scripts that mount sshfs: a private SSH server on a loopback port.
# The sourcing script keeps `work` (a temporary folder) and `pids` (processes to stop on exit).

# Waits until `what` holds, checking every 10 ms, for at most 20 s.
wait_until() { # what
    local i
    for ((i = 0; i < 2000; i++)); do
        eval "$1" && return 0
        sleep 0.01
    done
    echo "timed out waiting for: $1" >&2
    return 1
}

# Starts sshd on a spare loopback port with keys of its own, made in $work/ssh. Sets sshd_port and
# ssh_options (sshfs options that log in with the client key and ask nothing).
start_private_sshd() {
    local ssh="$work/ssh"
    mkdir -p "$ssh" /run/sshd
    ssh-keygen -q -t ed25519 -N '' -f "$ssh/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh/client_key"
    cp "$ssh/client_key.pub" "$ssh/authorized_keys"
    sshd_port=$((20000 + RANDOM % 20000))
    cat >"$ssh/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $sshd_port
HostKey $ssh/host_key
AuthorizedKeysFile $ssh/authorized_keys
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PidFile none
Subsystem sftp internal-sftp
CONFIG
    "$(command -v sshd)" -D -e -f "$ssh/sshd_config" 2>"$ssh/sshd.log" &
    pids+=($!)
    wait_until "ssh-keyscan -p $sshd_port 127.0.0.1 >/dev/null 2>&1"
    ssh_options=(-o "IdentityFile=$ssh/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null"
        -o LogLevel=ERROR)
}
