<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>LoginTexts</name>
    <message>
        <source>%1 refused the user name or password: check them and enter them again.</source>
        <translation>%1 拒绝了用户名或密码，请检查后重新输入。</translation>
    </message>
    <message>
        <source>%1 answered the log-in with an error (HTTP %2): try again later, or check the camera.</source>
        <translation>%1 对登录的应答是错误（HTTP %2），请稍后重试或检查设备。</translation>
    </message>
    <message>
        <source>%1 refused the connection: nothing takes log-ins at port %2. Check the address and the camera.</source>
        <translation>%1 拒绝了连接：端口 %2 上没有登录服务，请检查地址和设备。</translation>
    </message>
    <message>
        <source>The answer from %1 at port %2 is not a camera's answer to a log-in: check the address and the port.</source>
        <translation>%1 在端口 %2 上的应答不是摄像机的登录应答，请检查地址和端口。</translation>
    </message>
    <message>
        <source>No answer from %1 at port %2: check that the camera is on and the address is right.</source>
        <translation>%1 没有应答（端口 %2），请检查设备是否已连接、地址是否正确。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Orlvue</source>
        <translation>Orlvue</translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>%1 is an address of this computer and cannot be given to a camera.</source>
        <translation>%1 是本机的地址，不能分配给摄像机。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IPC Previewer with PTZ Control</source>
        <translation>带云台控制的 IPC 预览程序</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>No space left on device</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>文件系统为只读</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许此操作</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>the data did not all reach the disk</source>
        <translation>数据未能全部写入磁盘</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>文件夹 %1 不存在</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
您想要替换它吗？</translation>
    </message>
</context>
<context>
    <name>VisualizerUnit</name>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>High Definition</source>
        <translation>高清</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Keep Aspect Ratio</source>
        <translation>保持宽高比</translation>
    </message>
    <message>
        <source>Connecting to %1 ...</source>
        <translation>正在连接 %1 ...</translation>
    </message>
    <message>
        <source>The camera at %1 refused the log-in: check the user name and password.</source>
        <translation>摄像机 %1 拒绝登录：请检查用户名和密码。</translation>
    </message>
    <message>
        <source>The camera at %1 takes no stream connection at port %2; trying again.</source>
        <translation>摄像机 %1 的码流端口 %2 无法连接，正在重试。</translation>
    </message>
    <message>
        <source>The camera at %1 refused the stream; asking again.</source>
        <translation>摄像机 %1 拒绝了码流请求，正在重新请求。</translation>
    </message>
    <message>
        <source>The stream from %1 was interrupted; reconnecting.</source>
        <translation>摄像机 %1 的码流已中断，正在重新连接。</translation>
    </message>
    <message>
        <source>The camera at %1 sends pictures of %2 × %3 in %4 %5-bit: holding %6 of them (%7 for output order) is beyond what this viewer decodes.</source>
        <translation>摄像机 %1 发送的画面为 %2 × %3、%4、%5 位：需同时保留 %6 幅（其中 %7 幅等待按序输出），超出本程序的解码范围。</translation>
    </message>
    <message>
        <source>The camera at %1 sends pictures of %2 × %3 in %4 %5-bit: holding %6 of them is beyond what this viewer decodes.</source>
        <translation>摄像机 %1 发送的画面为 %2 × %3、%4、%5 位：需同时保留 %6 幅，超出本程序的解码范围。</translation>
    </message>
    <message>
        <source>PTZ command not sent: %1</source>
        <translation>云台命令未发送：%1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变倍</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>聚焦</translation>
    </message>
    <message>
        <source>Iris</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置位</translation>
    </message>
    <message>
        <source>1-255</source>
        <translation>1-255</translation>
    </message>
    <message>
        <source>Invoke</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
</context>
</TS>
