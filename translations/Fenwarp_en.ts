<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccountManager</name>
    <message>
        <source>AccountManager</source>
        <translation>Account Manager</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>用户名称</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>用户组</source>
        <translation>User Group</translation>
    </message>
    <message>
        <source>用户状态</source>
        <translation>User Status</translation>
    </message>
    <message>
        <source>添加用户</source>
        <translation>Add User</translation>
    </message>
    <message>
        <source>删除用户</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <source>修改用户</source>
        <translation>Modify User</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>查看者</source>
        <translation>Viewer</translation>
    </message>
    <message>
        <source>不能重复添加账户 %1 ！</source>
        <translation>Account %1 already exists!</translation>
    </message>
    <message>
        <source>添加用户 %1 失败！</source>
        <translation>Failed to add user %1!</translation>
    </message>
    <message>
        <source>内置管理员账户不能删除！</source>
        <translation>The built-in administrator account cannot be deleted!</translation>
    </message>
    <message>
        <source>您确定要删除用户 %1 吗？</source>
        <translation>Are you sure you want to delete user %1?</translation>
    </message>
    <message>
        <source>删除用户 %1 失败！</source>
        <translation>Failed to delete user %1!</translation>
    </message>
    <message>
        <source>修改用户 %1 失败！</source>
        <translation>Failed to modify user %1!</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>禁用</source>
        <translation>Disabled</translation>
    </message>
</context>
<context>
    <name>AddTaskDialog</name>
    <message>
        <source>布防设置</source>
        <translation>Arming Settings</translation>
    </message>
    <message>
        <source>布防区域</source>
        <translation>Arming Area</translation>
    </message>
    <message>
        <source>布防时间</source>
        <translation>Arm Time</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>撤防时间</source>
        <translation>Disarm Time</translation>
    </message>
    <message>
        <source>撤防时间为当天结束（24:00）</source>
        <translation>Disarm at the end of the day (24:00)</translation>
    </message>
    <message>
        <source>24:00</source>
        <translation>24:00</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>Repeat Count</translation>
    </message>
    <message>
        <source>布防日</source>
        <translation>Arming Days</translation>
    </message>
    <message>
        <source>报警声音</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>📢</source>
        <translation>📢</translation>
    </message>
    <message>
        <source>必须先建立一个有效的布防区域，可以在视频界面拖动鼠标建立</source>
        <translation>Create a valid arming area first by dragging the mouse on the video.</translation>
    </message>
    <message>
        <source>预留</source>
        <translation>Reserved</translation>
    </message>
</context>
<context>
    <name>CoverDetectionWidget</name>
    <message>
        <source>CoverDetectionWidget</source>
        <translation>Cover Detection</translation>
    </message>
    <message>
        <source>启用遮挡侦测</source>
        <translation>Enable Cover Detection</translation>
    </message>
    <message>
        <source>灵敏度(1-5)</source>
        <translation>Sensitivity (1-5)</translation>
    </message>
    <message>
        <source>报警阈值(0-100)</source>
        <translation>Alarm Threshold (0-100)</translation>
    </message>
    <message>
        <source>报警方式</source>
        <translation>Alarm Mode</translation>
    </message>
    <message>
        <source>警示灯闪烁</source>
        <translation>Flash Warning Light</translation>
    </message>
    <message>
        <source>播放提示音</source>
        <translation>Play Alert Tone</translation>
    </message>
    <message>
        <source>布防区域</source>
        <translation>Arming Area</translation>
    </message>
    <message>
        <source>布防时间</source>
        <translation>Arm Time</translation>
    </message>
    <message>
        <source>撤防时间</source>
        <translation>Disarm Time</translation>
    </message>
    <message>
        <source>布防日</source>
        <translation>Arming Days</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>Repeat Count</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>设置遮挡侦测参数失败！</source>
        <translation>Failed to save the cover detection settings!</translation>
    </message>
</context>
<context>
    <name>DeviceSizeTable</name>
    <message>
        <source>Drive Letter</source>
        <translation>Drive Letter</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>Used Space</translation>
    </message>
    <message>
        <source>Free Space</source>
        <translation>Free Space</translation>
    </message>
    <message>
        <source>Total Size</source>
        <translation>Total Size</translation>
    </message>
    <message>
        <source>Used Percentage</source>
        <translation>Used Percentage</translation>
    </message>
</context>
<context>
    <name>InputUserDialog</name>
    <message>
        <source>用户配置</source>
        <translation>User Configuration</translation>
    </message>
    <message>
        <source>用户信息</source>
        <translation>User Information</translation>
    </message>
    <message>
        <source>用户名称</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>用户组</source>
        <translation>User Group</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>查看者</source>
        <translation>Viewer</translation>
    </message>
    <message>
        <source>用户启用</source>
        <translation>User Enabled</translation>
    </message>
    <message>
        <source>请输入用户名称！</source>
        <translation>Please enter a user name!</translation>
    </message>
    <message>
        <source>密码不能为空！</source>
        <translation>The password must not be empty!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致！</source>
        <translation>The two passwords do not match!</translation>
    </message>
</context>
<context>
    <name>JT808Widget</name>
    <message>
        <source>JT808Widget</source>
        <translation>JT808</translation>
    </message>
    <message>
        <source>JT808</source>
        <translation>JT808</translation>
    </message>
    <message>
        <source>服务器地址</source>
        <translation>Server Address</translation>
    </message>
    <message>
        <source>服务器端口</source>
        <translation>Server Port</translation>
    </message>
    <message>
        <source>车牌号</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>车牌颜色</source>
        <translation>Plate Color</translation>
    </message>
    <message>
        <source>终端ID</source>
        <translation>Terminal ID</translation>
    </message>
    <message>
        <source>终端型号</source>
        <translation>Terminal Model</translation>
    </message>
    <message>
        <source>厂商ID</source>
        <translation>Manufacturer ID</translation>
    </message>
    <message>
        <source>省域ID(0-65535)</source>
        <translation>Province ID (0-65535)</translation>
    </message>
    <message>
        <source>市域ID(0-65535)</source>
        <translation>City ID (0-65535)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>蓝牌	【1】</source>
        <translation>Blue	[1]</translation>
    </message>
    <message>
        <source>黄牌	【2】</source>
        <translation>Yellow	[2]</translation>
    </message>
    <message>
        <source>黑牌	【3】</source>
        <translation>Black	[3]</translation>
    </message>
    <message>
        <source>白牌	【4】</source>
        <translation>White	[4]</translation>
    </message>
    <message>
        <source>绿牌	【5】</source>
        <translation>Green	[5]</translation>
    </message>
    <message>
        <source>黄绿牌	【6】</source>
        <translation>Yellow-green	[6]</translation>
    </message>
    <message>
        <source>农黄牌	【8】</source>
        <translation>Farm yellow	[8]</translation>
    </message>
    <message>
        <source>农绿牌	【92】</source>
        <translation>Farm green	[92]</translation>
    </message>
    <message>
        <source>渐变绿牌	【94】</source>
        <translation>Gradient green	[94]</translation>
    </message>
    <message>
        <source>其他	【9】</source>
        <translation>Other	[9]</translation>
    </message>
    <message>
        <source>读取JT808参数失败，不能保存</source>
        <translation>Failed to read the JT808 settings; cannot save</translation>
    </message>
    <message>
        <source>服务器地址“%1”不是IPv4地址，无法在此显示；不修改地址时保存将保留它</source>
        <translation>The server address &quot;%1&quot; is not an IPv4 address and cannot be shown here; saving without changing the address keeps it</translation>
    </message>
    <message>
        <source>未知	【%1】</source>
        <translation>Unknown	[%1]</translation>
    </message>
    <message>
        <source>服务器地址不完整或无效: %1</source>
        <translation>The server address is incomplete or not valid: %1</translation>
    </message>
    <message>
        <source>保存JT808参数失败</source>
        <translation>Failed to save the JT808 settings</translation>
    </message>
    <message>
        <source>正在配置JT808参数，请等待IPC重启...</source>
        <translation>Configuring JT808, please wait for the IPC to restart...</translation>
    </message>
    <message>
        <source>JT808参数已保存</source>
        <translation>JT808 settings saved</translation>
    </message>
    <message>
        <source>%1: 摄像机的值%2超出范围，保存时将改为%3</source>
        <translation>%1: the camera&apos;s value %2 is out of range and will be saved as %3</translation>
    </message>
    <message>
        <source>JT808参数无法读取，不能保存：%1</source>
        <translation>The JT808 settings cannot be read, so they cannot be saved: %1</translation>
    </message>
    <message>
        <source>%1“%2”超过%3个字符，保存时将只保留前%3个</source>
        <translation>%1 &quot;%2&quot; is longer than %3 characters; only the first %3 are kept when saving</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>登录 IPC</source>
        <translation>Log In to IPC</translation>
    </message>
    <message>
        <source>登录信息</source>
        <translation>Login Information</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>admin</source>
        <translation>admin</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>视频端口</source>
        <translation>Video Port</translation>
    </message>
    <message>
        <source>会话端口</source>
        <translation>Session Port</translation>
    </message>
</context>
<context>
    <name>LoginTexts</name>
    <message>
        <source>%1 refused the user name or password: check them and enter them again.</source>
        <translation>%1 refused the user name or password: check them and enter them again.</translation>
    </message>
    <message>
        <source>%1 answered the log-in with an error (HTTP %2): try again later, or check the camera.</source>
        <translation>%1 answered the log-in with an error (HTTP %2): try again later, or check the camera.</translation>
    </message>
    <message>
        <source>%1 refused the connection: nothing takes log-ins at port %2. Check the address and the camera.</source>
        <translation>%1 refused the connection: nothing takes log-ins at port %2. Check the address and the camera.</translation>
    </message>
    <message>
        <source>The answer from %1 at port %2 is not a camera's answer to a log-in: check the address and the port.</source>
        <translation>The answer from %1 at port %2 is not a camera's answer to a log-in: check the address and the port.</translation>
    </message>
    <message>
        <source>No answer from %1 at port %2: check that the camera is on and the address is right.</source>
        <translation>No answer from %1 at port %2: check that the camera is on and the address is right.</translation>
    </message>
</context>
<context>
    <name>MotionDetectionWidget</name>
    <message>
        <source>MotionDetectionWidget</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>移动侦测告警</source>
        <translation>Motion Detection Alarm</translation>
    </message>
    <message>
        <source>灵敏度(1-100)</source>
        <translation>Sensitivity (1-100)</translation>
    </message>
    <message>
        <source>告警门限(1-100)</source>
        <translation>Alarm Threshold (1-100)</translation>
    </message>
    <message>
        <source>区域数量</source>
        <translation>Number of Areas</translation>
    </message>
    <message>
        <source>报警方式</source>
        <translation>Alarm Mode</translation>
    </message>
    <message>
        <source>警示灯闪烁</source>
        <translation>Flash Warning Light</translation>
    </message>
    <message>
        <source>播放提示音</source>
        <translation>Play Alert Tone</translation>
    </message>
    <message>
        <source>启用夜间参数</source>
        <translation>Enable Night Settings</translation>
    </message>
    <message>
        <source>夜间结束时间</source>
        <translation>Night End Time</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>夜间起始时间</source>
        <translation>Night Start Time</translation>
    </message>
    <message>
        <source>移动侦测设防时间</source>
        <translation>Motion Detection Schedule</translation>
    </message>
    <message>
        <source>时段</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>周一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>周二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>周三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>周四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>周五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>周六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>周日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Every Day</translation>
    </message>
    <message>
        <source>设置移动侦测参数失败！</source>
        <translation>Failed to save the motion detection settings!</translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>%1 is an address of this computer and cannot be given to a camera.</source>
        <translation>%1 is an address of this computer and cannot be given to a camera.</translation>
    </message>
</context>
<context>
    <name>PageRecord</name>
    <message>
        <source>设置失败</source>
        <translation>Setting failed</translation>
    </message>
</context>
<context>
    <name>PageReplies</name>
    <message>
        <source>缺少“%1”</source>
        <translation>&quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>“%1”不是true或false</source>
        <translation>&quot;%1&quot; is not true or false</translation>
    </message>
    <message>
        <source>“%1”不是整数</source>
        <translation>&quot;%1&quot; is not a whole number</translation>
    </message>
    <message>
        <source>“%1”不是非负整数</source>
        <translation>&quot;%1&quot; is not a whole number of 0 or more</translation>
    </message>
    <message>
        <source>“%1”不是文本</source>
        <translation>&quot;%1&quot; is not text</translation>
    </message>
    <message>
        <source>回复不是JSON对象</source>
        <translation>the reply is not a JSON object</translation>
    </message>
    <message>
        <source>“%1”不是列表</source>
        <translation>&quot;%1&quot; is not a list</translation>
    </message>
    <message>
        <source>“%1”不是整数或文本</source>
        <translation>&quot;%1&quot; is neither a whole number nor text</translation>
    </message>
    <message>
        <source>“%1”的时段不是对象</source>
        <translation>a time range of &quot;%1&quot; is not an object</translation>
    </message>
    <message>
        <source>回复中没有“%1”对象</source>
        <translation>the reply holds no &quot;%1&quot; object</translation>
    </message>
    <message>
        <source>回复中没有本页的任何参数</source>
        <translation>the reply holds none of this page's settings</translation>
    </message>
</context>
<context>
    <name>RecordConfigWidget</name>
    <message>
        <source>RecordConfigWidget</source>
        <translation>Recording Configuration</translation>
    </message>
    <message>
        <source>Storage policy</source>
        <translation>Storage policy</translation>
    </message>
    <message>
        <source>If there is not enough space, delete the old files</source>
        <translation>If there is not enough space, delete the old files</translation>
    </message>
    <message>
        <source>If there is not enough space, stop recording</source>
        <translation>If there is not enough space, stop recording</translation>
    </message>
    <message>
        <source>File configuration</source>
        <translation>File configuration</translation>
    </message>
    <message>
        <source>Single file duration (minutes)</source>
        <translation>Single file duration (minutes)</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>60</source>
        <translation>60</translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>Media Format</source>
        <translation>Media Format</translation>
    </message>
    <message>
        <source>MP4</source>
        <translation>MP4</translation>
    </message>
    <message>
        <source>Record audio</source>
        <translation>Record audio</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>Save path</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>录像配置保存失败！</source>
        <translation>Failed to save the recording configuration!</translation>
    </message>
    <message>
        <source>读取存储信息失败</source>
        <translation>Failed to read the storage information</translation>
    </message>
    <message>
        <source>存储信息无法读取：%1</source>
        <translation>The storage information cannot be read: %1</translation>
    </message>
    <message>
        <source>读取录像配置失败，不能保存</source>
        <translation>Failed to read the recording settings; cannot save</translation>
    </message>
    <message>
        <source>录像配置无法读取，不能保存：%1</source>
        <translation>The recording settings cannot be read, so they cannot be saved: %1</translation>
    </message>
    <message>
        <source>摄像机提供的录像时长中有%1个未显示</source>
        <translation>%1 of the durations the camera offers are not shown</translation>
    </message>
    <message>
        <source>读取默认参数失败</source>
        <translation>Failed to read the default settings</translation>
    </message>
    <message>
        <source>默认参数无法读取：%1</source>
        <translation>The default settings cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>RecordScheduleWidget</name>
    <message>
        <source>RecordScheduleWidget</source>
        <translation>Recording Schedule</translation>
    </message>
    <message>
        <source>启用录像计划</source>
        <translation>Enable Recording Schedule</translation>
    </message>
    <message>
        <source>全天</source>
        <translation>All Day</translation>
    </message>
    <message>
        <source>工作日</source>
        <translation>Weekdays</translation>
    </message>
    <message>
        <source>定制</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>读取默认录像计划失败</source>
        <translation>Failed to read the default recording schedule</translation>
    </message>
    <message>
        <source>读取录像计划失败，不能保存</source>
        <translation>Failed to read the recording schedule; cannot save</translation>
    </message>
    <message>
        <source>%1: 超出当天的时段只保留当天部分: %2</source>
        <translation>%1: only the part within the day is kept of periods past midnight: %2</translation>
    </message>
    <message>
        <source>%1: 有%2个时段，只能显示%3个；保存时不会保留: %4</source>
        <translation>%1: %2 periods, only %3 can be shown; not kept when saving: %4</translation>
    </message>
    <message>
        <source>录像计划已保存</source>
        <translation>Recording schedule saved</translation>
    </message>
    <message>
        <source>保存录像计划失败</source>
        <translation>Failed to save the recording schedule</translation>
    </message>
    <message>
        <source>默认录像计划无法读取：%1</source>
        <translation>The default recording schedule cannot be read: %1</translation>
    </message>
    <message>
        <source>录像计划无法读取，不能保存：%1</source>
        <translation>The recording schedule cannot be read, so it cannot be saved: %1</translation>
    </message>
    <message>
        <source>%1: 有%2个时段，只读取了前%3个</source>
        <translation>%1: %2 time ranges, only the first %3 were read</translation>
    </message>
</context>
<context>
    <name>RemoteConfigDialog</name>
    <message>
        <source>远程配置</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>网络状态</source>
        <translation>Network Status</translation>
    </message>
    <message>
        <source>以太网设置</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>28181设置</source>
        <translation>GB28181</translation>
    </message>
    <message>
        <source>JT808设置</source>
        <translation>JT808</translation>
    </message>
    <message>
        <source>媒体设置</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>视频采集设置</source>
        <translation>Video Capture</translation>
    </message>
    <message>
        <source>时间和标题</source>
        <translation>Time and Title</translation>
    </message>
    <message>
        <source>视频编码设置</source>
        <translation>Video Encoding</translation>
    </message>
    <message>
        <source>音频采集设置</source>
        <translation>Audio Capture</translation>
    </message>
    <message>
        <source>音频编码设置</source>
        <translation>Audio Encoding</translation>
    </message>
    <message>
        <source>补光灯设置</source>
        <translation>Fill Light</translation>
    </message>
    <message>
        <source>隐私遮挡设置</source>
        <translation>Privacy Mask</translation>
    </message>
    <message>
        <source>告警设置</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>人形识别</source>
        <translation>Human Detection</translation>
    </message>
    <message>
        <source>移动侦测</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>遮挡侦测</source>
        <translation>Cover Detection</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>System Time</translation>
    </message>
    <message>
        <source>系统维护</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>存储设置</source>
        <translation>Storage</translation>
    </message>
    <message>
        <source>基本配置</source>
        <translation>Basic Settings</translation>
    </message>
    <message>
        <source>定时录像</source>
        <translation>Scheduled Recording</translation>
    </message>
    <message>
        <source>有线网络</source>
        <translation>Wired Network</translation>
    </message>
    <message>
        <source>MAC地址</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>地址类型</source>
        <translation>Address Type</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>默认网关</source>
        <translation>Default Gateway</translation>
    </message>
    <message>
        <source>首选DNS</source>
        <translation>Preferred DNS</translation>
    </message>
    <message>
        <source>备用DNS</source>
        <translation>Alternate DNS</translation>
    </message>
    <message>
        <source>IP自适应</source>
        <translation>IP Auto-Adapt</translation>
    </message>
    <message>
        <source>设备能力集</source>
        <translation>Device Capabilities</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>云平台设置</source>
        <translation>Cloud Platform</translation>
    </message>
    <message>
        <source>登录云管理平台</source>
        <translation>Log In to Cloud Platform</translation>
    </message>
    <message>
        <source>同步时间</source>
        <translation>Sync Time</translation>
    </message>
    <message>
        <source>云密码</source>
        <translation>Cloud Password</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码确认</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>长度位8-16位字符，必须包含数字和字母</source>
        <translation>8-16 characters, with letters and digits</translation>
    </message>
    <message>
        <source>流媒体设置</source>
        <translation>Streaming</translation>
    </message>
    <message>
        <source>是否需要认证</source>
        <translation>Authentication Required</translation>
    </message>
    <message>
        <source>媒体访问端口(554,1000-65535)</source>
        <translation>Media Port (554, 1000-65535)</translation>
    </message>
    <message>
        <source>媒体访问协议</source>
        <translation>Media Protocol</translation>
    </message>
    <message>
        <source>云台控制端口(801,1000-65535)</source>
        <translation>PTZ Port (801, 1000-65535)</translation>
    </message>
    <message>
        <source>Web访问端口(80,1000-65535)</source>
        <translation>Web Port (80, 1000-65535)</translation>
    </message>
    <message>
        <source>RTP最大包长</source>
        <translation>Max RTP Packet Size</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>启用28181协议</source>
        <translation>Enable GB28181</translation>
    </message>
    <message>
        <source>SIP服务器地址</source>
        <translation>SIP Server Address</translation>
    </message>
    <message>
        <source>SIP服务器端口</source>
        <translation>SIP Server Port</translation>
    </message>
    <message>
        <source>SIP服务器ID</source>
        <translation>SIP Server ID</translation>
    </message>
    <message>
        <source>SIP服务器域</source>
        <translation>SIP Server Domain</translation>
    </message>
    <message>
        <source>注册有效期(秒)</source>
        <translation>Registration Expiry (s)</translation>
    </message>
    <message>
        <source>心跳周期(秒)</source>
        <translation>Heartbeat Interval (s)</translation>
    </message>
    <message>
        <source>最大心跳超时次数</source>
        <translation>Max Heartbeat Timeouts</translation>
    </message>
    <message>
        <source>SIP用户名</source>
        <translation>SIP User Name</translation>
    </message>
    <message>
        <source>SIP用户认证ID</source>
        <translation>SIP Auth ID</translation>
    </message>
    <message>
        <source>本地SIP端口</source>
        <translation>Local SIP Port</translation>
    </message>
    <message>
        <source>码流索引</source>
        <translation>Stream Index</translation>
    </message>
    <message>
        <source>主码流</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>子码流</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>视频通道编码ID</source>
        <translation>Video Channel ID</translation>
    </message>
    <message>
        <source>音频输出通道编码ID</source>
        <translation>Audio Output Channel ID</translation>
    </message>
    <message>
        <source>报警通道编码ID</source>
        <translation>Alarm Channel ID</translation>
    </message>
    <message>
        <source>OSD 设置</source>
        <translation>OSD Settings</translation>
    </message>
    <message>
        <source>日期和时间</source>
        <translation>Date and Time</translation>
    </message>
    <message>
        <source>X 坐标(%)</source>
        <translation>X (%)</translation>
    </message>
    <message>
        <source>Y 坐标(%)</source>
        <translation>Y (%)</translation>
    </message>
    <message>
        <source>显示星期</source>
        <translation>Show Weekday</translation>
    </message>
    <message>
        <source>显示语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>英文</source>
        <translation>English</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>时间格式</source>
        <translation>Time Format</translation>
    </message>
    <message>
        <source>24 时制</source>
        <translation>24-hour</translation>
    </message>
    <message>
        <source>12 时制</source>
        <translation>12-hour</translation>
    </message>
    <message>
        <source>日期格式</source>
        <translation>Date Format</translation>
    </message>
    <message>
        <source>YYYY-MM-DD (1990-10-15)</source>
        <translation>YYYY-MM-DD (1990-10-15)</translation>
    </message>
    <message>
        <source>MM-DD-YYYY (10-15-1990)</source>
        <translation>MM-DD-YYYY (10-15-1990)</translation>
    </message>
    <message>
        <source>DD-MM-YYYY (15-10-1990)</source>
        <translation>DD-MM-YYYY (15-10-1990)</translation>
    </message>
    <message>
        <source>YYYY/MM/DD (1990/10/15)</source>
        <translation>YYYY/MM/DD (1990/10/15)</translation>
    </message>
    <message>
        <source>MM/DD/YYYY (10/15/1990)</source>
        <translation>MM/DD/YYYY (10/15/1990)</translation>
    </message>
    <message>
        <source>DD/MM/YYYY (15/10/1990)</source>
        <translation>DD/MM/YYYY (15/10/1990)</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>显示标题</source>
        <translation>Show Title</translation>
    </message>
    <message>
        <source>标题内容</source>
        <translation>Title Text</translation>
    </message>
    <message>
        <source>编码格式</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>H.264</source>
        <translation>H.264</translation>
    </message>
    <message>
        <source>H.265</source>
        <translation>H.265</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>比特率控制</source>
        <translation>Bit Rate Control</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>码率(256-8k)kbps</source>
        <translation>Bit Rate (256-8k) kbps</translation>
    </message>
    <message>
        <source>(64-1k)kbps</source>
        <translation>(64-1k) kbps</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame Rate</translation>
    </message>
    <message>
        <source>关键帧间隔</source>
        <translation>Key Frame Interval</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>8000</source>
        <translation>8000</translation>
    </message>
    <message>
        <source>16000</source>
        <translation>16000</translation>
    </message>
    <message>
        <source>32000</source>
        <translation>32000</translation>
    </message>
    <message>
        <source>采样位宽</source>
        <translation>Sample Width</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>输入音量</source>
        <translation>Input Volume</translation>
    </message>
    <message>
        <source>输出音量</source>
        <translation>Output Volume</translation>
    </message>
    <message>
        <source>输入模式</source>
        <translation>Input Mode</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Mic</translation>
    </message>
    <message>
        <source>音频编码</source>
        <translation>Audio Encoding</translation>
    </message>
    <message>
        <source>G711A</source>
        <translation>G711A</translation>
    </message>
    <message>
        <source>G711U</source>
        <translation>G711U</translation>
    </message>
    <message>
        <source>音频解码</source>
        <translation>Audio Decoding</translation>
    </message>
    <message>
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message>
        <source>图像模式</source>
        <translation>Image Mode</translation>
    </message>
    <message>
        <source>补光模式</source>
        <translation>Fill Light Mode</translation>
    </message>
    <message>
        <source>补光灯类型</source>
        <translation>Fill Light Type</translation>
    </message>
    <message>
        <source>控制方式</source>
        <translation>Control Mode</translation>
    </message>
    <message>
        <source>隐私遮挡</source>
        <translation>Privacy Mask</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>background-color:black;</source>
        <translation>background-color:black;</translation>
    </message>
    <message>
        <source>宽度(%)</source>
        <translation>Width (%)</translation>
    </message>
    <message>
        <source>高度(%)</source>
        <translation>Height (%)</translation>
    </message>
    <message>
        <source>一键清除</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>媒体状态信息</source>
        <translation>Media Status</translation>
    </message>
    <message>
        <source>I帧间隔</source>
        <translation>I-Frame Interval</translation>
    </message>
    <message>
        <source>比特率</source>
        <translation>Bit Rate</translation>
    </message>
    <message>
        <source>2304 x 1296</source>
        <translation>2304 x 1296</translation>
    </message>
    <message>
        <source>640 x 360</source>
        <translation>640 x 360</translation>
    </message>
    <message>
        <source>H265</source>
        <translation>H265</translation>
    </message>
    <message>
        <source>40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>2500</source>
        <translation>2500</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>启用人形识别</source>
        <translation>Enable Human Detection</translation>
    </message>
    <message>
        <source>报警方式</source>
        <translation>Alarm Mode</translation>
    </message>
    <message>
        <source>布防区域</source>
        <translation>Arming Area</translation>
    </message>
    <message>
        <source>布防时间</source>
        <translation>Arm Time</translation>
    </message>
    <message>
        <source>撤防时间</source>
        <translation>Disarm Time</translation>
    </message>
    <message>
        <source>布防日</source>
        <translation>Arming Days</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>Repeat Count</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>同步方式</source>
        <translation>Sync Mode</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>NTP服务器</source>
        <translation>NTP Server</translation>
    </message>
    <message>
        <source>NTP端口</source>
        <translation>NTP Port</translation>
    </message>
    <message>
        <source>同步周期</source>
        <translation>Sync Interval</translation>
    </message>
    <message>
        <source>时区</source>
        <translation>Time Zone</translation>
    </message>
    <message>
        <source>设备时间</source>
        <translation>Device Time</translation>
    </message>
    <message>
        <source>yyyy-MM-dd HH:mm:ss</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>本机时间</source>
        <translation>Local Time</translation>
    </message>
    <message>
        <source>与本机一致</source>
        <translation>Sync with PC</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>Hardware Version</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Software Version</translation>
    </message>
    <message>
        <source>编译时间</source>
        <translation>Build Time</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>产品ID</source>
        <translation>Product ID</translation>
    </message>
    <message>
        <source>定时维护</source>
        <translation>Scheduled Maintenance</translation>
    </message>
    <message>
        <source>重启日期</source>
        <translation>Reboot Day</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Every Day</translation>
    </message>
    <message>
        <source>重启时间</source>
        <translation>Reboot Time</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>立刻重启</source>
        <translation>Reboot Now</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory Reset</translation>
    </message>
    <message>
        <source>%1 @%2 - V%3</source>
        <translation>%1 @%2 - V%3</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>白天</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>夜晚</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>定时</source>
        <translation>Scheduled</translation>
    </message>
    <message>
        <source>光敏类型</source>
        <translation>Light Sensor Type</translation>
    </message>
    <message>
        <source>硬光敏</source>
        <translation>Hardware Sensor</translation>
    </message>
    <message>
        <source>软光敏</source>
        <translation>Software Sensor</translation>
    </message>
    <message>
        <source>灯源启动灵敏度(早-中-晚)</source>
        <translation>Turn-On (Early-Mid-Late)</translation>
    </message>
    <message>
        <source>灯源自动调节灵敏度(快-中-慢)</source>
        <translation>Auto Adjust (Fast-Mid-Slow)</translation>
    </message>
    <message>
        <source>夜晚开始时间</source>
        <translation>Night Start Time</translation>
    </message>
    <message>
        <source>夜晚结束时间</source>
        <translation>Night End Time</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red Light</translation>
    </message>
    <message>
        <source>暖光</source>
        <translation>Warm Light</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>光照亮度</source>
        <translation>Light Brightness</translation>
    </message>
    <message>
        <source>IRCUT</source>
        <translation>IRCUT</translation>
    </message>
    <message>
        <source>正向</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>反向</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>灵敏度(0-100)</source>
        <translation>Sensitivity (0-100)</translation>
    </message>
    <message>
        <source>警示灯闪烁</source>
        <translation>Flash Warning Light</translation>
    </message>
    <message>
        <source>播放提示音</source>
        <translation>Play Alert Tone</translation>
    </message>
    <message>
        <source>红外普通模式</source>
        <translation>IR Normal Mode</translation>
    </message>
    <message>
        <source>白光（暖光）普通模式</source>
        <translation>White (Warm) Light Normal Mode</translation>
    </message>
    <message>
        <source>双光源（红外、白光/暖光）普通模式</source>
        <translation>Dual Light (IR, White/Warm) Normal Mode</translation>
    </message>
    <message>
        <source>红外智能调光模式</source>
        <translation>IR Smart Dimming Mode</translation>
    </message>
    <message>
        <source>白光/暖光智能调光模式</source>
        <translation>White/Warm Light Smart Dimming Mode</translation>
    </message>
    <message>
        <source>双光源（红外、白光/暖光）智能调光模式</source>
        <translation>Dual Light (IR, White/Warm) Smart Dimming Mode</translation>
    </message>
    <message>
        <source>光照亮度(%1%)</source>
        <translation>Light Brightness (%1%)</translation>
    </message>
    <message>
        <source>正在提交灯光设置，请稍后...</source>
        <translation>Saving the light settings, please wait...</translation>
    </message>
    <message>
        <source>正在设置布防区域，请等待...</source>
        <translation>Setting the arming areas, please wait...</translation>
    </message>
    <message>
        <source>正在设置OSD参数，请稍后...</source>
        <translation>Setting the OSD, please wait...</translation>
    </message>
    <message>
        <source>正在设置视频编码参数，请稍后...</source>
        <translation>Setting the video encoding, please wait...</translation>
    </message>
    <message>
        <source>正在设置音频采集参数，请稍后...</source>
        <translation>Setting the audio capture, please wait...</translation>
    </message>
    <message>
        <source>正在配置音频编解码器参数，请稍后...</source>
        <translation>Setting the audio codec, please wait...</translation>
    </message>
    <message>
        <source>正在提交隐私区域设置，请稍后...</source>
        <translation>Saving the privacy masks, please wait...</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>Static IP</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>地址错误</source>
        <translation>Invalid Address</translation>
    </message>
    <message>
        <source>%1不是完整的IPv4地址，请重新输入！</source>
        <translation>%1 is not a complete IPv4 address, please enter it again!</translation>
    </message>
    <message>
        <source>设置DNS失败</source>
        <translation>Failed to set the DNS</translation>
    </message>
    <message>
        <source>设置IP自适应失败</source>
        <translation>Failed to set IP auto-adapt</translation>
    </message>
    <message>
        <source>设置网络配置失败</source>
        <translation>Failed to set the network configuration</translation>
    </message>
    <message>
        <source>请重新登录</source>
        <translation>Please Log In Again</translation>
    </message>
    <message>
        <source>远程IPC的地址已经设置成功，配置程序需要重新登录，本窗口将自动关闭！</source>
        <translation>The address of the remote IPC has been set. The configuration program must log in again; this window will close.</translation>
    </message>
    <message>
        <source>密码校验</source>
        <translation>Password Check</translation>
    </message>
    <message>
        <source>两次密码输入不一致，请重新输入密码，确保一致！</source>
        <translation>The two passwords do not match, please enter them again!</translation>
    </message>
    <message>
        <source>输入过长</source>
        <translation>Input Too Long</translation>
    </message>
    <message>
        <source>%1最多%2个字节，请缩短后再保存！</source>
        <translation>%1 takes at most %2 bytes, please shorten it and save again!</translation>
    </message>
    <message>
        <source>用户名和密码最多%1个字节，且只能包含西文字符，请重新输入！</source>
        <translation>The user name and the password take at most %1 bytes each and Western characters only, please enter them again!</translation>
    </message>
    <message>
        <source>设置GB28181信息失败</source>
        <translation>Failed to set GB28181</translation>
    </message>
    <message>
        <source>正在配置GB28181参数，请等待IPC重启...</source>
        <translation>Configuring GB28181, please wait for the IPC to restart...</translation>
    </message>
    <message>
        <source>设置设备时间失败</source>
        <translation>Failed to set the device time</translation>
    </message>
    <message>
        <source>正在设置IPC的时间，请稍后...</source>
        <translation>Setting the IPC time, please wait...</translation>
    </message>
    <message>
        <source>设置定时维护配置失败</source>
        <translation>Failed to set scheduled maintenance</translation>
    </message>
    <message>
        <source>正在提交定期维护信息，请稍后...</source>
        <translation>Saving scheduled maintenance, please wait...</translation>
    </message>
    <message>
        <source>设置重启失败</source>
        <translation>Failed to reboot</translation>
    </message>
    <message>
        <source>远程IPC已经重启，配置程序需要重新登录，本窗口将自动关闭！</source>
        <translation>The remote IPC has rebooted. The configuration program must log in again; this window will close.</translation>
    </message>
    <message>
        <source>IPC的全部配置将恢复为出厂值，确定要恢复出厂设置吗？</source>
        <translation>All IPC settings will return to factory values. Are you sure you want to restore the factory settings?</translation>
    </message>
    <message>
        <source>恢复出厂设置失败</source>
        <translation>Factory reset failed</translation>
    </message>
    <message>
        <source>远程IPC已经恢复出厂设置，配置程序需要重新登录，本窗口将自动关闭！</source>
        <translation>The remote IPC has been reset to factory settings. The configuration program must log in again; this window will close.</translation>
    </message>
    <message>
        <source>设置IRCUT配置失败</source>
        <translation>Failed to set the IR-cut configuration</translation>
    </message>
    <message>
        <source>设置灯源配置失败</source>
        <translation>Failed to set the light configuration</translation>
    </message>
    <message>
        <source>设置告警联动配置失败</source>
        <translation>Failed to set the alarm actions</translation>
    </message>
    <message>
        <source>设置ROI配置失败</source>
        <translation>Failed to set the ROI configuration</translation>
    </message>
    <message>
        <source>建立防区失败</source>
        <translation>Failed to create the arming area</translation>
    </message>
    <message>
        <source>设置人形侦测配置失败</source>
        <translation>Failed to set human detection</translation>
    </message>
    <message>
        <source>设置OSD参数失败</source>
        <translation>Failed to set the OSD</translation>
    </message>
    <message>
        <source>设置主码流视频编码信息失败</source>
        <translation>Failed to set the main stream encoding</translation>
    </message>
    <message>
        <source>设置子码流视频编码信息失败</source>
        <translation>Failed to set the sub stream encoding</translation>
    </message>
    <message>
        <source>设置音频采集参数失败</source>
        <translation>Failed to set the audio capture</translation>
    </message>
    <message>
        <source>设置音频编码器配置失败</source>
        <translation>Failed to set the audio encoder</translation>
    </message>
    <message>
        <source>设置音频解码器配置失败</source>
        <translation>Failed to set the audio decoder</translation>
    </message>
    <message>
        <source>清理视频遮盖配置失败</source>
        <translation>Failed to clear the privacy masks</translation>
    </message>
    <message>
        <source>设备能力集无法读取：%1</source>
        <translation>The capability list cannot be read: %1</translation>
    </message>
    <message>
        <source>另有%1项未显示</source>
        <translation>%1 more not shown</translation>
    </message>
    <message>
        <source>密码已修改，但用新密码重新登录IPC失败，请重新打开远程配置。</source>
        <translation>The password was changed, but logging in to the IPC again with the new password failed. Please open the remote configuration again.</translation>
    </message>
    <message>
        <source>新的遮挡区域未能写入，摄像机保留保存前的隐私遮挡。请检查连接后重新保存。</source>
        <translation>The new privacy masks could not be written; the camera keeps the masks it had before the save. Check the connection and save again.</translation>
    </message>
    <message>
        <source>新的遮挡区域未能写入，恢复原有的隐私遮挡也失败了：摄像机上现在没有隐私遮挡。请检查连接后重新保存。</source>
        <translation>The new privacy masks could not be written, and putting back the earlier masks failed too: the camera now has no privacy masks. Check the connection and save again.</translation>
    </message>
    <message>
        <source>正在登录 %1，请稍候...</source>
        <translation>Logging in to %1, please wait...</translation>
    </message>
    <message>
        <source>标题最多%1字节，超出的部分已截去</source>
        <translation>The title holds at most %1 bytes; the rest was cut off</translation>
    </message>
    <message>
        <source>回复不是JSON</source>
        <translation>the reply is not JSON</translation>
    </message>
    <message>
        <source>摄像机拒绝了请求，或回复不完整、过长</source>
        <translation>the camera refused the request, or its reply was incomplete or too long</translation>
    </message>
    <message>
        <source>读取摄像机现有的隐私遮挡失败，新的遮挡区域没有保存。请检查连接后重新保存。</source>
        <translation>The camera's privacy masks could not be read, so the new ones were not saved. Check the connection and save again.</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>the data did not all reach the disk</source>
        <translation>the data did not all reach the disk</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>ShieldTaskManager</name>
    <message>
        <source>周一到周五</source>
        <translation>Monday to Friday</translation>
    </message>
    <message>
        <source>周一到周六</source>
        <translation>Monday to Saturday</translation>
    </message>
    <message>
        <source>周六、周日</source>
        <translation>Saturday and Sunday</translation>
    </message>
    <message>
        <source>周日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Every Day</translation>
    </message>
    <message>
        <source>蓝色区域</source>
        <translation>Blue Area</translation>
    </message>
    <message>
        <source>粉色区域</source>
        <translation>Pink Area</translation>
    </message>
    <message>
        <source>黄色区域</source>
        <translation>Yellow Area</translation>
    </message>
    <message>
        <source>绿色区域</source>
        <translation>Green Area</translation>
    </message>
    <message>
        <source>预留</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>%1 秒（超出范围）</source>
        <translation>%1 s (out of range)</translation>
    </message>
</context>
<context>
    <name>TimePickerRulds</name>
    <message>
        <source>每天最多%1个时段</source>
        <translation>At most %1 periods a day</translation>
    </message>
</context>
<context>
    <name>VideoISPConfigWidget</name>
    <message>
        <source>VideoISPConfigWidget</source>
        <translation>Video Capture</translation>
    </message>
    <message>
        <source>视频采集设置</source>
        <translation>Video Capture</translation>
    </message>
    <message>
        <source>亮  度(0-100)</source>
        <translation>Brightness (0-100)</translation>
    </message>
    <message>
        <source>对比度(0-100)</source>
        <translation>Contrast (0-100)</translation>
    </message>
    <message>
        <source>饱和度(0-100)</source>
        <translation>Saturation (0-100)</translation>
    </message>
    <message>
        <source>背  光(0-100)</source>
        <translation>Backlight (0-100)</translation>
    </message>
    <message>
        <source>锐  度(0-100)</source>
        <translation>Sharpness (0-100)</translation>
    </message>
    <message>
        <source>视频制式</source>
        <translation>Video Standard</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Horizontal Flip</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Vertical Flip</translation>
    </message>
    <message>
        <source>防止过曝</source>
        <translation>Anti-Overexposure</translation>
    </message>
    <message>
        <source>场景模式</source>
        <translation>Scene Mode</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>室内</source>
        <translation>Indoor</translation>
    </message>
    <message>
        <source>室外</source>
        <translation>Outdoor</translation>
    </message>
    <message>
        <source>高级参数</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>AE灵敏度(0-255)</source>
        <translation>AE Sensitivity (0-255)</translation>
    </message>
    <message>
        <source>AE容忍度(0-255)</source>
        <translation>AE Tolerance (0-255)</translation>
    </message>
    <message>
        <source>曝光模式</source>
        <translation>Exposure Mode</translation>
    </message>
    <message>
        <source>白平衡</source>
        <translation>White Balance</translation>
    </message>
    <message>
        <source>宽动态</source>
        <translation>WDR</translation>
    </message>
    <message>
        <source>禁用</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>宽动态增强</source>
        <translation>WDR Enhancement</translation>
    </message>
    <message>
        <source>镜头畸变</source>
        <translation>Lens Distortion</translation>
    </message>
    <message>
        <source>透雾模式</source>
        <translation>Defog Mode</translation>
    </message>
    <message>
        <source>3D降噪</source>
        <translation>3D Noise Reduction</translation>
    </message>
    <message>
        <source>3D降噪增强</source>
        <translation>3D NR Enhancement</translation>
    </message>
    <message>
        <source>默认参数</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>设置视频采集参数失败！</source>
        <translation>Failed to save the image settings!</translation>
    </message>
</context>
<context>
    <name>WaitFor</name>
    <message>
        <source>正在读取IPC参数，请稍候...</source>
        <translation>Reading the IPC&apos;s settings, please wait...</translation>
    </message>
</context>
<context>
    <name>XvSDKInstance</name>
    <message>
        <source>正在配置遮挡侦测参数，请等待...</source>
        <translation>Configuring cover detection, please wait...</translation>
    </message>
    <message>
        <source>正在配置移动侦测参数，请等待...</source>
        <translation>Configuring motion detection, please wait...</translation>
    </message>
    <message>
        <source>正在配置视频采集参数，请稍后...</source>
        <translation>Configuring video capture, please wait...</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>IPC 远程配置</source>
        <translation>IPC Remote Configuration</translation>
    </message>
    <message>
        <source>请在执行程序后面加上目标IPC的IP地址，
例如：%1 -i 192.168.1.1</source>
        <translation>Please give the IP address of the target IPC after the program name,
for example: %1 -i 192.168.1.1</translation>
    </message>
    <message>
        <source>登录IPC %1 失败，请检查设备是否连接正常，用户名和密码是否正确</source>
        <translation>Failed to log in to IPC %1. Please check that the device is connected and that the user name and password are correct.</translation>
    </message>
</context>
</TS>
